#include "cli/CommandSupport.h"

#include "generator/SongWriter.h"
#include "generator/TempMidiFile.h"
#include "playback/FluidSynthSequencer.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <memory>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace stochord::cli {

namespace {

constexpr std::string_view kCommand = "play";
constexpr std::string_view kUsage = "play SONG.skd [--draws N]";

class OwnedFd {
public:
    explicit OwnedFd(int fd) : fd_(fd) {}
    ~OwnedFd()
    {
        if (fd_ >= 0)
            static_cast<void>(::close(fd_));
    }
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

struct PlayArguments {
    std::string song;
    unsigned draws = 0;
};

std::variant<PlayArguments, std::string> parsePlayArguments(const Arguments& args)
{
    PlayArguments parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view word = args[i];
        if (word == "--draws") {
            if (i + 1 == args.size())
                return std::string("--draws needs a value");
            const std::string& value = args[++i];
            const auto n = parseNumber(value, kMaxDraws);
            if (!n)
                return "--draws needs a count 0.." + std::to_string(kMaxDraws) + ", not '" + value + "'";
            parsed.draws = static_cast<unsigned>(*n);
        } else if (parsed.song.empty() && !word.empty() && word.front() != '-') {
            parsed.song = word;
        } else {
            return "usage: " + std::string(kUsage);
        }
    }
    if (parsed.song.empty())
        return "usage: " + std::string(kUsage);
    return parsed;
}

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Opens the take on the sequencer from a temporary file, as Generate does;
// the file is gone again when this returns.
SequencerResult openTake(Sequencer& sequencer, std::string_view midi)
{
    auto created = TempMidiFile::create(TempMidiFile::defaultDirectory(), 0);
    if (!created.file)
        return SequencerResult::failure("cannot create the temporary MIDI file: " + created.error);
    TempMidiFile& file = *created.file;
    if (!writeAll(file.fd(), midi) || !file.close())
        return SequencerResult::failure("cannot write the temporary MIDI file " + file.path().string());
    return sequencer.Open(file.path());
}

} // namespace

int runPlay(const Arguments& args)
{
    auto parsed = parsePlayArguments(args);
    if (const auto* problem = std::get_if<std::string>(&parsed))
        return fail(kCommand, 2, *problem);
    const auto& words = std::get<PlayArguments>(parsed);
    SongState song;
    if (!readSongFor(kCommand, words.song, song))
        return 1;
    if (song.tracks.empty())
        return fail(kCommand, 1, "No Tracks to Play!");

    // Ctrl+C and kill are taken as events below, not as signals that end the
    // process with a note still sounding. Blocked before any thread starts, so
    // that FluidSynth's threads inherit the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    if (pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr) != 0)
        return fail(kCommand, 1, "cannot take over Ctrl+C");
    OwnedFd signals(::signalfd(-1, &stopSignals, SFD_CLOEXEC));
    OwnedFd ended(::eventfd(0, EFD_CLOEXEC));
    if (signals.get() < 0 || ended.get() < 0)
        return fail(kCommand, 1, "cannot wait for the end of the piece");

    FluidSynthSequencer sequencer;
    if (const SequencerResult opened = openTake(sequencer, firstGenerateMidi(song, words.draws)); !opened)
        return fail(kCommand, 1, opened.reason);
    const int endedFd = ended.get();
    const SequencerResult played = sequencer.Play([endedFd] {
        const std::uint64_t one = 1;
        static_cast<void>(::write(endedFd, &one, sizeof one));
    });
    if (!played)
        return fail(kCommand, 1, played.reason);

    pollfd waitFor[] = {{signals.get(), POLLIN, 0}, {endedFd, POLLIN, 0}};
    while (::poll(waitFor, 2, -1) < 0) {
        if (errno != EINTR) {
            sequencer.Close();
            return fail(kCommand, 1, "cannot wait for the end of the piece");
        }
    }
    if ((waitFor[0].revents & POLLIN) != 0) {
        signalfd_siginfo info{};
        const bool known = ::read(signals.get(), &info, sizeof info) == static_cast<ssize_t>(sizeof info);
        sequencer.Stop();
        sequencer.Close();
        return 128 + (known ? static_cast<int>(info.ssi_signo) : SIGINT);
    }
    sequencer.Close();
    return 0;
}

} // namespace stochord::cli
