#pragma once

#include "generator/KeptTracks.h"
#include "model/RandomSource.h"
#include "model/SongState.h"

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace stochord::cli {

// Each earlier take is drawn to be skipped (not built): about 6 ms for the
// benchmark song's 1.6 million notes, so the last take allowed is about a
// minute away on it; a song of more notes a take shows its progress.
inline constexpr unsigned long kMaxTake = 10'000UL;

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
// temporary file: ready for writeSongMidi. The takes before it are drawn but
// not built (SongMidiWriter::drawOnly), since how many values a take draws
// depends on what it drew. With `progressFor` (a command's name) a skip that
// takes longer than a second tells its progress on stderr.
RandomSource randomForTake(const SongState& song, const TakeChoice& choice,
                           std::string_view progressFor = {});

// Writes the take's Standard MIDI File into `out` (seekable, as for
// writeSongMidi); false when the stream refused a byte.
bool writeTakeMidi(const SongState& song, const TakeChoice& choice, std::ostream& out,
                   std::string_view progressFor = {});

// The take's Standard MIDI File in memory when it comes to at most
// `maxBytes`; nothing past that (and no more than that is ever held).
std::optional<std::string> boundedTakeMidi(const SongState& song, const TakeChoice& choice,
                                           std::size_t maxBytes, std::string_view progressFor = {});

// The take's Standard MIDI File in memory.
std::string takeMidi(const SongState& song, const TakeChoice& choice, std::string_view progressFor = {});

} // namespace stochord::cli
