#include "cli/CommandSupport.h"

#include "generator/SongWriter.h"
#include "songfile/ReplaceFile.h"

namespace stochord::cli {

int runGenerate(const Arguments& args)
{
    constexpr std::string_view kCommand = "generate";
    const auto parsed = parseSongOutputArguments(args, "generate SONG.skd -o OUT.mid [--draws N]");
    if (const auto* problem = std::get_if<std::string>(&parsed))
        return fail(kCommand, 2, *problem);
    const auto& words = std::get<SongOutputArguments>(parsed);

    SongState song;
    if (!readSongFor(kCommand, words.song, song))
        return 1;
    if (song.tracks.empty())
        return fail(kCommand, 1, "No Tracks to Play!");

    const std::string midi = firstGenerateMidi(song, words.draws);
    // All or nothing: a failed write leaves no partial file under the output name.
    switch (replaceFileContents(words.out, midi)) {
    case SongWriteResult::Ok:
        return 0;
    case SongWriteResult::CannotCreate:
        return fail(kCommand, 1, "cannot create '" + words.out + "'");
    case SongWriteResult::WriteFailed:
        break;
    }
    return fail(kCommand, 1, "could not write '" + words.out + "'; nothing was written there");
}

} // namespace stochord::cli
