#pragma once

#include "model/RandomSource.h"
#include "model/SongState.h"

#include <functional>
#include <ostream>

namespace stochord {

// The desktop program's random source starts in the same state on every
// start-up and each Generate continues it, so the K-th Generate after
// start-up always writes the same file: the take K. `draws` counts the
// values anything else drew before (each press of a preset button draws).
//
// The random source as the take's Generate finds it after naming its
// temporary file: ready for writeSongMidi. The takes before it are drawn but
// not built (SongMidiWriter::drawOnly), since how many values a take draws
// depends on what it drew; `skipped`, when given, is told each one drawn.
RandomSource randomForTake(const SongState& song, unsigned long draws, unsigned long take,
                           const std::function<void(unsigned long)>& skipped = {});

// Writes the take K of the song, as the command line's `generate --take K`
// does without kept tracks, into `out` (seekable, as for writeSongMidi);
// false when the stream refused a byte.
bool writeTakeOfSong(const SongState& song, unsigned long take, std::ostream& out);

} // namespace stochord
