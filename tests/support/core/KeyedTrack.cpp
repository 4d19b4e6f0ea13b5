/*
 * Starts from a default Track and sets just the given values, so its weight tables and remaining
 * settings stay as Track's constructor leaves them.
 */
#include "tests/support/core/KeyedTrack.h"

namespace stochord::test {

Track keyedTrack(std::uint16_t start, std::uint16_t end, std::uint8_t channel, std::uint8_t patch,
                 std::string_view description)
{
    Track track;
    track.startMeasure = start;
    track.endMeasure = end;
    track.channel = channel;
    track.patch = patch;
    track.setDescription(description);
    return track;
}

} // namespace stochord::test
