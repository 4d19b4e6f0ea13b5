// Writes the first-Generate file of every fixture song into a directory, with
// manifest.json saying what an independent MIDI reader must find in each.

#include "generator/SongWriter.h"
#include "tests/generator/SongFixtures.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

// Returns 2 for a wrong argument count, 1 when the directory cannot be created or the manifest
// cannot be written, and 0 otherwise.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: generator_midi_samples OUTPUT_DIR\n", stderr);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code error;
    // The error_code form reports failure without throwing, and a directory that already exists is
    // not an error.
    std::filesystem::create_directories(dir, error);
    if (error) {
        std::fprintf(stderr, "cannot create %s: %s\n", dir.c_str(), error.message().c_str());
        return 1;
    }

    std::ofstream manifest(dir / "manifest.json");
    manifest << "[\n";
    bool first = true;
    for (const auto& sample : stochord::test::readerExpectations()) {
        const std::string bytes = stochord::firstGenerateMidi(sample.song, 0);
        // Binary mode keeps 0x0A bytes from being translated on Windows; the temporary stream
        // closes at the end of the statement.
        std::ofstream(dir / (sample.name + ".mid"), std::ios::binary) << bytes;

        // The comma goes before each entry but the first, because JSON allows none after the last.
        manifest << (first ? "" : ",\n") << "  {\"file\": \"" << sample.name
                 << ".mid\", \"tracks\": " << sample.tracks << ", \"tempos\": [";
        for (std::size_t i = 0; i < sample.tempos.size(); ++i)
            manifest << (i ? ", " : "") << "[" << sample.tempos[i].first << ", " << sample.tempos[i].second
                     << "]";
        manifest << "], \"metres\": [";
        for (std::size_t i = 0; i < sample.metres.size(); ++i) {
            const auto& [tick, n, d] = sample.metres[i];
            manifest << (i ? ", " : "") << "[" << tick << ", " << n << ", " << d << "]";
        }
        manifest << "]}";
        first = false;
    }
    manifest << "\n]\n";
    // Closing flushes what is still buffered, so a failed last write shows in the exit code.
    manifest.close();
    return manifest ? 0 : 1;
}
