/*
 * Scales beat counts and tempos to quarter notes by 4 / beatType, giving 0 when beatType is not
 * positive.
 */
#include "transport/TransportPosition.h"

namespace stochord {

double quartersFromBarBeat(double bar1Based, double beat1Based, double tickFraction, double beatsPerBar,
                           double beatType)
{
    if (beatType <= 0)
        return 0;
    const double beats = (bar1Based - 1) * beatsPerBar + (beat1Based - 1) + tickFraction;
    // In 6/8, bar 2 beat 4 is 6 + 3 = 9 eighths, so 4.5 quarters.
    return beats * 4 / beatType;
}

double quartersPerSecond(double beatsPerMinute, double beatType)
{
    if (beatType <= 0)
        return 0;
    // 120 eighths per minute is 2 per second, so 1 quarter per second.
    return beatsPerMinute / 60 * 4 / beatType;
}

} // namespace stochord
