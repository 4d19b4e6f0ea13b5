#include "take/NoteRaster.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace stochord {

Rgb trackColour(std::size_t index)
{
    // Distinct on white and on each other; no red, which the playhead uses.
    static constexpr std::array<Rgb, 12> kColours{{
        {31, 119, 180},
        {255, 127, 14},
        {44, 160, 44},
        {148, 103, 189},
        {140, 86, 75},
        {227, 119, 194},
        {127, 127, 127},
        {188, 189, 34},
        {23, 190, 207},
        {57, 59, 121},
        {99, 121, 57},
        {140, 109, 49},
    }};
    // The remainder keeps any index in the table: 0 and 12 share a colour.
    return kColours[index % kColours.size()];
}

} // namespace stochord
