#include "cli/Commands.h"

#include "songfile/SongFile.h"
#include "songfile/SongFileMessages.h"
#include "songfile/SongText.h"

#include <cstdio>

namespace stochord::cli {

int runShow(const Arguments& args)
{
    if (args.size() != 1) {
        std::fputs("usage: stochord-cli show SONG.skd\n", stderr);
        return 2;
    }
    SongState song;
    const SongReadResult result = readSongFile(args[0], song);
    if (result != SongReadResult::Ok) {
        const auto message = songReadMessage(result);
        std::fprintf(stderr, "stochord-cli: %s: %.*s\n", args[0].c_str(), static_cast<int>(message.size()),
                     message.data());
        return 1;
    }
    const std::string text = songAsText(song);
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        std::fputs("stochord-cli: cannot write to standard output\n", stderr);
        return 1;
    }
    return 0;
}

} // namespace stochord::cli
