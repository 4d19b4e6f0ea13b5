// The JSON import on any text: it either refuses the text and leaves the song
// as it was, or reads a song that exports and imports again to the same song
// and the same text.
#include "FuzzCheck.h"

#include "songfile/SongJson.h"

#include <string>
#include <string_view>

namespace stochord::fuzz {

std::string check(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    SongState first;
    first.mode = SongMode::ModeRandom; // not what a failed import may leave behind
    const SongJsonResult result = songFromJson(text, first);
    if (!result.ok()) {
        // A message quotes a short excerpt of a bad value, never the value.
        if (result.error.size() > 400)
            return "a refusal of " + std::to_string(result.error.size()) + " bytes";
        if (first.mode != SongMode::ModeRandom || !first.tracks.empty())
            return "a refused import changed the song (" + result.error + ")";
        return {};
    }

    const std::string exported = songToJson(first);
    SongState second;
    const SongJsonResult again = songFromJson(exported, second);
    if (!again.ok())
        return "the exported song was refused: " + again.error;
    if (second.mode != first.mode)
        return "the mode changed on the way through export";
    if (!(second.tracks == first.tracks))
        return "a track changed on the way through export";
    if (songToJson(second) != exported)
        return "exporting the song a second time gave another text";
    return {};
}

} // namespace stochord::fuzz
