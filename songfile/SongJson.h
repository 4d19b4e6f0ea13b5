#pragma once

#include "model/SongState.h"

#include <string>
#include <string_view>

namespace stochord {

// The layout songToJson writes, and the newest one songFromJson reads. A file
// says which it follows in its first key, "format".
inline constexpr unsigned kSongJsonFormat = 1;

// A song as JSON text: its format, the mode and every track with every field and every
// table entry, descriptions as UTF-8. Layout in docs/song-json.md.
std::string songToJson(const SongState& song);

struct SongJsonResult {
    // Empty on success; otherwise what is wrong and where, e.g.
    // `tracks[2].tempo: 70000 is out of range 0..65535`.
    std::string error;

    bool ok() const { return error.empty(); }
};

// Reads what songToJson writes (a file without "format" is read as format 1;
// a newer format is refused), checking every value against the width of its
// field. On success sets `song.mode` and inserts the tracks into `song.tracks`
// in track order; on failure `song` is left as it was.
SongJsonResult songFromJson(std::string_view text, SongState& song);

} // namespace stochord
