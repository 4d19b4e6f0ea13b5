#include "cli/CommandSupport.h"

#include "generator/SongWriter.h"
#include "playback/WavRenderer.h"

namespace stochord::cli {

int runRender(const Arguments& args)
{
    constexpr std::string_view kCommand = "render";
    const auto prepared = readSongToPlay(kCommand, args, "render SONG.skd -o OUT.wav [--draws N]");
    if (const int* status = std::get_if<int>(&prepared))
        return *status;
    const auto& [words, song] = std::get<SongToPlay>(prepared);

    const RenderResult rendered = WavRenderer().render(firstGenerateMidi(song, words.draws), words.out);
    if (!rendered.ok)
        return fail(kCommand, 1, rendered.error);
    return 0;
}

} // namespace stochord::cli
