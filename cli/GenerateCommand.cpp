#include "cli/CommandSupport.h"

#include "generator/FdStreamBuf.h"
#include "generator/SongWriter.h"
#include "songfile/ReplaceFile.h"

#include <ostream>

namespace stochord::cli {

int runGenerate(const Arguments& args)
{
    constexpr std::string_view kCommand = "generate";
    const auto prepared = readSongToPlay(kCommand, args, "generate SONG.skd -o OUT.mid [--draws N]");
    if (const int* status = std::get_if<int>(&prepared))
        return *status;
    const auto& [words, song] = std::get<SongToPlay>(prepared);

    // Streamed into the file, so memory stays flat however large the song's
    // file is. All or nothing: a failed write leaves no partial file under the
    // output name.
    const auto write = [&song = song, draws = words.draws](int fd) {
        FdStreamBuf buffer(fd);
        std::ostream out(&buffer);
        const bool written = writeFirstGenerateMidi(song, draws, out);
        return buffer.pubsync() == 0 && written;
    };
    switch (replaceFileContents(words.out, write)) {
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
