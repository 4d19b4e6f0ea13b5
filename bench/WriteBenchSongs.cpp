// Writes the benchmark songs as song files, for timing stochord-cli generate
// as a whole process (bench/generate-vs-cp.sh).
#include "bench/BenchSongs.h"
#include "songfile/SongFile.h"

#include <cstdio>
#include <filesystem>

// The words are checked before any song is built, so a wrong count of them costs nothing and gives
// status 2.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: write_bench_songs DIR\n", stderr);
        return 2;
    }
    using namespace stochord;
    const std::filesystem::path dir = argv[1];
    const struct {
        const char* name;
        SongState song;
    } songs[] = {
        {"random.skd", bench::randomSong()},
        {"conditional.skd", bench::conditionalSong()},
        {"huge.skd", bench::hugeSong()},
    };
    // The songs are all in memory by now. The first that cannot be written ends the run with
    // status 1, and files written before it stay.
    for (const auto& s : songs) {
        if (writeSongFile(dir / s.name, s.song) != SongWriteResult::Ok) {
            std::fprintf(stderr, "write_bench_songs: cannot write %s\n", (dir / s.name).c_str());
            return 1;
        }
    }
    return 0;
}
