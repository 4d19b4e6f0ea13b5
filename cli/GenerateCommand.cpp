#include "cli/CommandSupport.h"

#include "generator/SongWriter.h"
#include "io/ReplaceFile.h"

namespace stochord::cli {

int runGenerate(const Arguments& args)
{
    constexpr std::string_view kCommand = "generate";
    const auto prepared = readSongToPlay(kCommand, args, "generate SONG.skd -o OUT.mid [--draws N]");
    if (const int* status = std::get_if<int>(&prepared))
        return *status;
    const auto& [words, song] = std::get<SongToPlay>(prepared);

    const std::string midi = firstGenerateMidi(song, words.draws);
    // All or nothing: a failed write leaves no partial file under the output name.
    switch (replaceFileContents(words.out, midi)) {
    case FileWriteResult::Ok:
        return 0;
    case FileWriteResult::CannotCreate:
        return fail(kCommand, 1, "cannot create '" + words.out + "'");
    case FileWriteResult::WriteFailed:
        break;
    }
    return fail(kCommand, 1, "could not write '" + words.out + "'; nothing was written there");
}

} // namespace stochord::cli
