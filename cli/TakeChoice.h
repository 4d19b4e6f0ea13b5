#pragma once

#include "generator/KeptTracks.h"
#include "model/RandomSource.h"
#include "model/SongState.h"

#include <ostream>
#include <string>
#include <vector>

namespace stochord::cli {

// Each take costs one whole generation of the song to skip; a million takes of
// a short song is a few seconds.
inline constexpr unsigned long kMaxTake = 1'000'000UL;

// Which Generate of a song the command line stands for. The desktop program's
// random source starts in the same state on every start-up and Generate
// continues it, so the K-th Generate after start-up always gives the same
// file: the take K. `draws` stands for whatever else drew from the source
// before (each press of a preset button draws), counted in values.
// `keep`: the --keep words as given ("T=FILE.mid"); `kept`: those tracks'
// chunks once read from their files (see loadKeptTracks), which the take
// writes in place of the ones it draws.
struct TakeChoice {
    unsigned long draws = 0;
    unsigned long take = 1;
    std::vector<std::string> keep;
    KeptTracks kept;
};

// The random source as the take's Generate finds it after naming its
// temporary file: ready for writeSongMidi. The takes before it are generated
// into nothing, since how many values a take draws depends on what it drew.
RandomSource randomForTake(const SongState& song, const TakeChoice& choice);

// Writes the take's Standard MIDI File into `out` (seekable, as for
// writeSongMidi); false when the stream refused a byte.
bool writeTakeMidi(const SongState& song, const TakeChoice& choice, std::ostream& out);

// The take's Standard MIDI File in memory.
std::string takeMidi(const SongState& song, const TakeChoice& choice);

} // namespace stochord::cli
