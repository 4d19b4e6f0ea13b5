#include "cli/CommandSupport.h"

#include "songfile/SongJson.h"

namespace stochord::cli {

int runExport(const Arguments& args)
{
    constexpr std::string_view kCommand = "export";
    if (args.size() != 1)
        return fail(kCommand, 2, "usage: export SONG.skd");
    SongState song;
    if (!readSongFor(kCommand, args[0], song))
        return 1;
    if (!writeStandardOutput(songToJson(song)))
        return fail(kCommand, 1, "cannot write to standard output");
    return 0;
}

} // namespace stochord::cli
