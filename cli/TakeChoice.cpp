#include "cli/TakeChoice.h"

#include "generator/SongMidiWriter.h"
#include "generator/SongWriter.h"

#include <chrono>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <unistd.h>

namespace stochord::cli {

namespace {

// Tells on stderr how far the skipping has come, once it has taken more than
// a second: on a terminal one line kept up to date, elsewhere a line a second.
class SkipProgress {
public:
    SkipProgress(std::string_view command, unsigned long take)
        : command_(command), take_(take), start_(Clock::now()), next_(start_ + std::chrono::seconds(1)),
          terminal_(::isatty(STDERR_FILENO) == 1)
    {
    }
    ~SkipProgress()
    {
        if (shown_ && terminal_)
            std::fputc('\n', stderr);
    }
    SkipProgress(const SkipProgress&) = delete;
    SkipProgress& operator=(const SkipProgress&) = delete;

    void skipped(unsigned long done)
    {
        if (command_.empty() || Clock::now() < next_)
            return;
        next_ = Clock::now() + std::chrono::seconds(1);
        shown_ = true;
        std::fprintf(stderr, "%sstochord-cli %.*s: going to take %lu: %lu of %lu earlier takes drawn%s",
                     terminal_ ? "\r" : "", static_cast<int>(command_.size()), command_.data(), take_, done,
                     take_ - 1, terminal_ ? "" : "\n");
        std::fflush(stderr);
    }

private:
    using Clock = std::chrono::steady_clock;
    std::string_view command_;
    unsigned long take_;
    Clock::time_point start_;
    Clock::time_point next_;
    bool terminal_;
    bool shown_ = false;
};

} // namespace

RandomSource randomForTake(const SongState& song, const TakeChoice& choice, std::string_view progressFor)
{
    RandomSource random;
    random.Skip(static_cast<std::uint32_t>(choice.draws));
    SkipProgress progress(progressFor, choice.take);
    for (unsigned long t = 1; t < choice.take; ++t) {
        random.Next(); // the temporary file's name
        SongMidiWriter(song.tracks, song.mode, random).drawOnly();
        progress.skipped(t);
    }
    random.Next(); // this take's temporary file's name
    return random;
}

bool writeTakeMidi(const SongState& song, const TakeChoice& choice, std::ostream& out,
                   std::string_view progressFor)
{
    RandomSource random = randomForTake(song, choice, progressFor);
    return writeSongMidi(song, random, out);
}

std::string takeMidi(const SongState& song, const TakeChoice& choice, std::string_view progressFor)
{
    std::ostringstream out;
    writeTakeMidi(song, choice, out, progressFor);
    return std::move(out).str();
}

} // namespace stochord::cli
