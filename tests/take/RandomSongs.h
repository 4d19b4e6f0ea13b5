#pragma once

#include "model/SongState.h"

#include <cstdint>

namespace stochord::test {

// A song of 1..6 tracks with random spans (measures 1..16), metres, octaves
// and weight tables, in `mode`, made from `seed`.
SongState randomSong(SongMode mode, std::uint32_t seed);

} // namespace stochord::test
