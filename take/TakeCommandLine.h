#pragma once

#include "take/TakeHistory.h"

#include <string>

namespace stochord {

// The name a take's MIDI file gets when it is saved for its command line: "take-3.mid".
std::string takeFileName(unsigned number);

// The stochord-cli line that writes the take again: the song read from
// `songPath` (as it was at the take), the take written to its takeFileName,
// and each kept track read from the takeFileName of the take it was kept
// from, in the same folder. `songPath` empty: SONG.skd stands for the song.
std::string takeCommandLine(const TakeRecord& record, const std::string& songPath);

// `word` as one shell word: as it is when it holds only characters no shell
// reads specially, else in single quotes.
std::string shellWord(const std::string& word);

} // namespace stochord
