// libFuzzer entry point for the Standard MIDI File reader.
#include "SmfFuzzCheck.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string problem = stochord::fuzz::checkSmfBytes(data, size);
    if (!problem.empty()) {
        std::fprintf(stderr, "MIDI file check failed: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
