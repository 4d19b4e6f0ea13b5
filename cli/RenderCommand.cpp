#include "cli/CommandSupport.h"

#include "generator/SongWriter.h"
#include "playback/WavRenderer.h"

namespace stochord::cli {

int runRender(const Arguments& args)
{
    constexpr std::string_view kCommand = "render";
    const auto parsed = parseSongOutputArguments(args, "render SONG.skd -o OUT.wav [--draws N]");
    if (const auto* problem = std::get_if<std::string>(&parsed))
        return fail(kCommand, 2, *problem);
    const auto& words = std::get<SongOutputArguments>(parsed);

    SongState song;
    if (!readSongFor(kCommand, words.song, song))
        return 1;
    if (song.tracks.empty())
        return fail(kCommand, 1, "No Tracks to Play!");

    const RenderResult rendered = WavRenderer().render(firstGenerateMidi(song, words.draws), words.out);
    if (!rendered.ok)
        return fail(kCommand, 1, rendered.error);
    return 0;
}

} // namespace stochord::cli
