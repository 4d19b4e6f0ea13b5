/*
 * Adds the play command, which draws a take of the song as MIDI bytes, hands them to a sequencer
 * through a short-lived file and waits until the piece ends or a terminating signal arrives. The
 * sequencer is the one for the MIDI port named on the command line, or else the built-in
 * synthesizer. Both endings reach the waiting thread as readable descriptors, so a single poll
 * covers them, and the one that woke it decides the exit status.
 */
#include "cli/CommandLine.h"
#include "cli/CommandOptions.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/FullProgram.h"
#include "cli/KeepWords.h"
#include "cli/TakeRead.h"

#include "io/RemoveOnSignal.h"
#include "io/TempMidiFile.h"
#include "io/WriteAll.h"
#include "playback/FluidSynthSequencer.h"
#ifdef STOCHORD_HAVE_MIDI_PORTS
#include "cli/PortChoice.h"
#endif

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

// Closes its descriptor when it goes out of scope, so the early returns of runPlay need no
// cleanup. A negative value, which is what a failed system call returns, is held but never closed.
// Copying is ruled out because two owners would close the same number twice, and the second close
// could hit a descriptor opened in between.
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

// The parser writes straight into these fields. In a build without MIDI ports the options for the
// port and the three flags are not added, so those fields keep their defaults.
struct PlayWords {
    std::string song;
    TakeChoice take;
    std::string port; // empty: the built-in synthesizer
    bool followTransport = false;
    bool link = false;
    bool clock = false;
};

// Opens the take on the sequencer from a temporary file, as Generate does;
// the file is gone again when this returns.
SequencerResult openTake(Sequencer& sequencer, std::string_view midi)
{
    auto created = TempMidiFile::create(TempMidiFile::defaultDirectory(), 0);
    if (!created.file)
        return SequencerResult::failure("cannot create the temporary MIDI file: " + created.error);
    TempMidiFile& file = *created.file;
    // Closed before the sequencer opens it by path, and a failing close counts as a failed write,
    // since some write errors are reported only then.
    if (!writeAll(file.fd(), midi) || !file.close())
        return SequencerResult::failure("cannot write the temporary MIDI file " + file.path().string());
    return sequencer.Open(file.path());
}

int runPlay(const std::string& name, const PlayWords& words)
{
    // Holds either the MIDI bytes or an exit status, which is passed on unchanged.
    const auto take = readSongTakeMidi(name, words.song, words.take);
    if (const int* status = std::get_if<int>(&take))
        return *status;
    const std::string& midi = std::get<std::string>(take);

    std::shared_ptr<Sequencer> sequencer;
#ifdef STOCHORD_HAVE_MIDI_PORTS
    // The first flag given, in this order, is the one the message names: with --link and --clock
    // but no port, it speaks of --link.
    const char* jackOnly = words.followTransport ? "--follow-transport"
                           : words.link          ? "--link"
                           : words.clock         ? "--clock"
                                                 : nullptr;
    if (words.port.empty() && jackOnly != nullptr)
        return fail(
            name, 2,
            std::string(jackOnly) +
                " plays to a JACK MIDI port: give one with --port DEST (`stochord-cli ports` lists them)");
    if (words.followTransport && words.link)
        return fail(name, 2,
                    "--follow-transport and --link: the take keeps one time, the JACK transport's or the "
                    "Link session's");
#ifndef STOCHORD_MIDI_PORTS_HAVE_LINK
    if (words.link)
        return fail(name, 2, "--link: this build cannot join a Link session (built without Link's headers)");
#endif
    if (!words.port.empty()) {
        PortPlayOptions play;
        play.followTransport = words.followTransport;
        play.followLink = words.link;
        play.sendClock = words.clock;
        auto chosen = portSequencer(name, words.port, play);
        if (const int* status = std::get_if<int>(&chosen))
            return *status;
        sequencer = std::get<std::shared_ptr<Sequencer>>(std::move(chosen));
    }
#endif

    // Ctrl+C, kill, a closed terminal and every other signal that would end
    // the process are taken as events below, not as signals that end it with
    // a note still sounding. Blocked before any thread starts, so that
    // FluidSynth's threads inherit the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    for (const int signal : RemoveOnSignal::kTerminatingSignals)
        sigaddset(&stopSignals, signal);
    if (pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr) != 0)
        return fail(name, 1, "cannot take over Ctrl+C");
    // A signalfd reports only signals that are blocked; an unblocked one would still take its
    // default action. Hence the mask is set first.
    OwnedFd signals(::signalfd(-1, &stopSignals, SFD_CLOEXEC));
    OwnedFd ended(::eventfd(0, EFD_CLOEXEC));
    if (signals.get() < 0 || ended.get() < 0)
        return fail(name, 1, "cannot wait for the end of the piece");

    // Still null when no port was asked for, or when the build has no ports.
    if (!sequencer)
        sequencer = std::make_shared<FluidSynthSequencer>();
    if (const SequencerResult opened = openTake(*sequencer, midi); !opened)
        return fail(name, 1, opened.reason);
    // It plays on: the user may put it right (connect the outputs) meanwhile.
    if (const std::string warning = sequencer->Warning(); !warning.empty())
        static_cast<void>(fail(name, 0, warning));
    // The callback holds the bare number, so the descriptor must stay open while it may run.
    // Locals are destroyed in reverse order, which would close it before the sequencer goes; each
    // return after playback has started therefore calls Close() first.
    const int endedFd = ended.get();
    const SequencerResult played = sequencer->Play([endedFd] {
        const std::uint64_t one = 1;
        // An eventfd takes exactly eight bytes and adds them to its counter. The count stays until
        // read, so an end that comes before the poll below is not missed.
        static_cast<void>(::write(endedFd, &one, sizeof one));
    });
    if (!played)
        return fail(name, 1, played.reason);

    pollfd waitFor[] = {{signals.get(), POLLIN, 0}, {endedFd, POLLIN, 0}};
    // Waits without a time limit; an interrupted wait is simply begun again.
    while (::poll(waitFor, 2, -1) < 0) {
        if (errno != EINTR) {
            sequencer->Close();
            return fail(name, 1, "cannot wait for the end of the piece");
        }
    }
    // Looked at before the end event, so a signal wins when both are ready.
    if ((waitFor[0].revents & POLLIN) != 0) {
        signalfd_siginfo info{};
        const bool known = ::read(signals.get(), &info, sizeof info) == static_cast<ssize_t>(sizeof info);
        sequencer->Stop();
        sequencer->Close();
        // SIGINT (2) gives 130 and SIGTERM (15) gives 143; if the signal's details could not be
        // read in full, SIGINT is assumed.
        return 128 + (known ? static_cast<int>(info.ssi_signo) : SIGINT);
    }
    // The end event says only that playing is over; a reason here turns the status from 0 into 1.
    const std::string interruption = sequencer->Interruption();
    sequencer->Close();
    if (!interruption.empty())
        return fail(name, 1, interruption);
    return 0;
}

} // namespace

void addPlayCommand(CLI::App& program)
{
    // Shared with the run callback because the options refer to these fields when the words are
    // parsed, after this function has returned.
    auto words = std::make_shared<PlayWords>();
    CLI::App& command = *program.add_subcommand("play", kPlaySummary);
    addSongArgument(command, words->song);
    addTakeOptions(command, words->take);
    addKeepOption(command, words->take);
#ifdef STOCHORD_HAVE_MIDI_PORTS
    command
        .add_option("--port", words->port,
                    "play to this MIDI destination instead of the built-in synthesizer: a line of "
                    "`stochord-cli ports`, or the unique part after API:")
        ->type_name("DEST")
        // Empty would read as "not given" and play through the synthesizer.
        ->check(CLI::Validator(
            [](const std::string& value) {
                // To CLI11 an empty result means the value is accepted; other text is the error
                // shown.
                return value.empty() ? std::string("needs a MIDI destination, not ''") : std::string();
            },
            "DEST"));
    command.add_flag("--follow-transport", words->followTransport,
                     "keep the JACK transport's time (a DAW's bars, tempo, start, stop and locate) "
                     "instead of the take's own; needs a jack: DEST");
    command.add_flag("--link", words->link,
                     "keep the time of the Link session on the local network (its tempo, bar 1 on its "
                     "next bar line, its start and stop) instead of the take's own; needs a jack: DEST");
    command.add_flag("--clock", words->clock,
                     "send MIDI clock to DEST beside the take (Start, 24 a quarter note, Stop; Song "
                     "Position Pointer after a locate); needs a jack: DEST");
#endif
    // Appended to any footer the command already has, so that text is kept.
    command.footer(command.get_footer() +
                   "\n\n  Ends with status 0 when the piece has ended, 1 with the reason when\n"
                   "  there is no sound or the MIDI destination went away, 130 after\n"
                   "  Ctrl+C (which stops the sound at once, and every note sent to a port;\n"
                   "  any signal that ends it: 128 + its number).\n"
                   "  STOCHORD_AUDIO_DRIVER=NAME plays through that audio driver alone,\n"
                   "  STOCHORD_SOUNDFONT=FILE through another SoundFont.\n"
                   "  With --follow-transport (or --link) nothing is sent until the\n"
                   "  transport (or the session) rolls; it ends once the take's last event\n"
                   "  is sent.");
    setCommandRun(command, [words, name = command.get_name()] { return runPlay(name, *words); });
}

} // namespace stochord::cli
