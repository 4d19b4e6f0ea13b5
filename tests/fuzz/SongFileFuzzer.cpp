// libFuzzer entry point for the song file reader.
#include "SongFileFuzzCheck.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string problem = stochord::fuzz::checkSongFileBytes(data, size);
    if (!problem.empty()) {
        std::fprintf(stderr, "song file check failed: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
