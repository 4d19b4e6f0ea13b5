/*
 * Compares a track with an earlier state of itself and words the outcome. sameTrackShapes reuses
 * keepReleaseReason for whole tables, so a setting added there counts in both.
 */
#include "take/KeepRelease.h"

namespace stochord {

std::string keepReleaseReason(const Track& then, const Track& now)
{
    // The order decides the wording: if tempo and patch both differ, only the tempo is reported.
    if (then.startMeasure != now.startMeasure || then.endMeasure != now.endMeasure)
        return "its measures changed";
    if (then.tempo != now.tempo)
        return "its tempo changed";
    if (then.timeSigNumerator != now.timeSigNumerator || then.timeSigDenominator != now.timeSigDenominator)
        return "its metre changed";
    if (then.channel != now.channel)
        return "its channel changed";
    if (then.patch != now.patch)
        return "its patch changed";
    if (then.octave != now.octave)
        return "its octave changed";
    return {};
}

bool sameTrackShapes(const TrackTable& a, const TrackTable& b)
{
    // The loop indexes both tables up to a's count, so the counts must match first.
    if (a.count() != b.count())
        return false;
    for (std::size_t i = 0; i < a.count(); ++i)
        if (!keepReleaseReason(a.at(i), b.at(i)).empty())
            return false;
    return true;
}

std::string keepReleaseMessage(std::size_t index, const std::string& reason)
{
    return "Track " + std::to_string(index + 1) + " is no longer kept: " + reason + ".";
}

} // namespace stochord
