#include "take/KeepRelease.h"

namespace stochord {

std::string keepReleaseReason(const Track& then, const Track& now)
{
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

std::string keepReleaseMessage(std::size_t index, const std::string& reason)
{
    return "Track " + std::to_string(index + 1) + " is no longer kept: " + reason + ".";
}

} // namespace stochord
