#pragma once

#include "model/SongState.h"

namespace stochord::bench {

// 100 tracks of 999 measures of sixteenths (1,598,400 notes) with 49 pitches.
SongState randomSong();

// The same notes drawn through full 49 x 49 and 6 x 6 tables. Only the
// transitions to a sixteenth carry weight, so both songs have the same notes
// and differ only in the draws.
SongState conditionalSong();

// Ten tracks of 127/1 in thirty-seconds over 999 measures: a song file of a
// few hundred bytes that asks for a MIDI file of about 243 MB.
SongState hugeSong();

} // namespace stochord::bench
