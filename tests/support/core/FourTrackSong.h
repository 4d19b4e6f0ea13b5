#pragma once

#include "model/SongState.h"

namespace stochord::test {

// A melody, a bass, chords and drums over eight measures, with tables in
// the form `mode` uses: what the song view's pictures and tests show.
SongState fourTrackSong(SongMode mode);

} // namespace stochord::test
