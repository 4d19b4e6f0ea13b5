#include "cli/TakeChoice.h"

#include "generator/SongWriter.h"
#include "generator/TakeRandom.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <streambuf>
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
        // Ends the line that was being rewritten in place, so that later output starts on a fresh
        // one.
        if (shown_ && terminal_)
            std::fputc('\n', stderr);
    }
    SkipProgress(const SkipProgress&) = delete;
    SkipProgress& operator=(const SkipProgress&) = delete;

    void skipped(unsigned long done)
    {
        // An empty command name asks for silence. Otherwise at most one message a second gets
        // through, the first no sooner than a second after construction.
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
    // Must stay declared before next_, which is computed from it: members are initialised in
    // declaration order.
    Clock::time_point start_;
    Clock::time_point next_;
    bool terminal_;
    bool shown_ = false;
};

// Keeps the bytes in memory up to a bound, and refuses every byte past it:
// the MIDI writer then only counts (and draws) to the end, holding nothing
// more. Seekable, as the writer goes back to fill in each chunk's length.
class BoundedBuffer : public std::streambuf {
public:
    // Room for the most it holds, taken at once: pages the take never
    // reaches are never touched, and growing would hold the bytes twice.
    explicit BoundedBuffer(std::size_t maxBytes) : maxBytes_(maxBytes) { bytes_.reserve(maxBytes); }

    std::string& bytes() { return bytes_; }
    bool overrun() const { return overrun_; }

protected:
    std::streamsize xsputn(const char* data, std::streamsize count) override
    {
        const auto size = static_cast<std::size_t>(count);
        // A piece that does not fit is refused whole: with a bound of 10 and position 8, 3 bytes
        // store nothing. The flag then stays set, so even a later piece that would fit is refused.
        if (overrun_ || position_ + size > maxBytes_) {
            overrun_ = true;
            return 0;
        }
        if (position_ == bytes_.size())
            bytes_.append(data, size);
        else
            bytes_.replace(position_, std::min(size, bytes_.size() - position_), data, size);
        position_ += size;
        return count;
    }
    // No put area is set, so characters put singly arrive here; passing them to xsputn keeps them
    // under the same bound.
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        const char byte = traits_type::to_char_type(c);
        return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
    }
    pos_type seekoff(off_type offset, std::ios_base::seekdir way, std::ios_base::openmode which) override
    {
        // Asking the stream for its position comes as offset 0 from the current one, and gets
        // position_ back.
        const off_type base = way == std::ios_base::beg   ? 0
                              : way == std::ios_base::cur ? static_cast<off_type>(position_)
                                                          : static_cast<off_type>(bytes_.size());
        return seekpos(pos_type(base + offset), which);
    }
    pos_type seekpos(pos_type target, std::ios_base::openmode) override
    {
        // The end itself is allowed but nothing beyond it, so position_ never passes the bytes
        // held and a write cannot leave a gap.
        if (off_type(target) < 0 || static_cast<std::size_t>(off_type(target)) > bytes_.size())
            return pos_type(off_type(-1));
        position_ = static_cast<std::size_t>(off_type(target));
        return target;
    }

private:
    std::size_t maxBytes_;
    std::string bytes_;
    std::size_t position_ = 0;
    bool overrun_ = false;
};

} // namespace

RandomSource randomForTake(const SongState& song, const TakeChoice& choice, std::string_view progressFor)
{
    SkipProgress progress(progressFor, choice.take);
    return stochord::randomForTake(song, choice.draws, choice.take,
                                   [&progress](unsigned long done) { progress.skipped(done); });
}

bool writeTakeMidi(const SongState& song, const TakeChoice& choice, std::ostream& out,
                   std::string_view progressFor)
{
    RandomSource random = randomForTake(song, choice, progressFor);
    return writeSongMidi(song, random, out, &choice.kept);
}

std::optional<std::string> boundedTakeMidi(const SongState& song, const TakeChoice& choice,
                                           std::size_t maxBytes, std::string_view progressFor)
{
    BoundedBuffer buffer(maxBytes);
    std::ostream out(&buffer);
    // The flag means something only after the writing, so the order of the two tests matters.
    if (!writeTakeMidi(song, choice, out, progressFor) || buffer.overrun())
        return std::nullopt;
    // bytes() gives a reference, so without the move the whole file would be copied.
    return std::move(buffer.bytes());
}

std::string takeMidi(const SongState& song, const TakeChoice& choice, std::string_view progressFor)
{
    std::ostringstream out;
    writeTakeMidi(song, choice, out, progressFor);
    return std::move(out).str();
}

} // namespace stochord::cli
