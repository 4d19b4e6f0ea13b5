// Prints what the MIDI file reader finds in a file, one fact a line, for the
// comparison with files an independent writer made.
#include "io/ReadFile.h"
#include "midi/SmfReader.h"

#include <cstdio>

// Exits with 0 after a full listing, 1 when the reader refuses the file, and 2 on a wrong argument
// count or an unreadable file. A refusal is printed to standard output like the listing itself, so
// a comparison of outputs sees it.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: smf_dump FILE.mid\n", stderr);
        return 2;
    }
    std::string bytes;
    if (stochord::readFileContents(argv[1], bytes) != stochord::FileReadResult::Ok) {
        std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
        return 2;
    }
    const stochord::SmfReadResult result = stochord::readSmf(bytes);
    if (!result.ok) {
        std::printf("refused %s\n", result.reason.c_str());
        return 1;
    }
    const stochord::SmfFile& f = result.file;
    std::printf("format %u division %u\n", f.format, f.division);
    for (const auto& t : f.tempos)
        std::printf("tempo %u %u\n", t.tick, t.microsPerQuarter);
    // The denominator stays a power of two, so 6/8 prints as 6 3.
    for (const auto& m : f.metres)
        std::printf("metre %u %u %u\n", m.tick, m.numerator, m.denominatorPower);
    for (std::size_t i = 0; i < f.tracks.size(); ++i) {
        // Program and note lines carry no track number; they belong to the track line above them.
        std::printf("track %zu %s\n", i, f.tracks[i].name.c_str());
        for (const auto& p : f.tracks[i].programs)
            std::printf("program %u %u %u\n", p.tick, p.channel, p.program);
        for (const auto& n : f.tracks[i].notes)
            std::printf("note %u %u %u %u %u\n", n.startTick, n.lengthTicks, n.channel, n.key, n.velocity);
    }
    return 0;
}
