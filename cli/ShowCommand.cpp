#include "cli/CommandSupport.h"

#include "songfile/SongText.h"

namespace stochord::cli {

int runShow(const Arguments& args)
{
    constexpr std::string_view kCommand = "show";
    if (args.size() != 1)
        return fail(kCommand, 2, "usage: show SONG.skd");
    SongState song;
    if (!readSongFor(kCommand, args[0], song))
        return 1;
    if (!writeStandardOutput(songAsText(song)))
        return fail(kCommand, 1, "cannot write to standard output");
    return 0;
}

} // namespace stochord::cli
