// The JACK sequencer's seek and mute, heard by a receiving client in this
// process on a JACK server of the test's own (dummy back end, a name of its
// own, never the user's). Skipped where jackd is not installed.
#include "playback/ports/JackMidiSequencer.h"

#include "tests/support/core/FileBytes.h"
#include "tests/support/core/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>
#include <jack/transport.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX leaves this declaration to the program. It is handed to the spawned server so that it gets
// the variables set in SetUp.
extern char** environ;

namespace stochord {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// Polls every 10 ms until the condition holds or the time is up. The condition is tried at least
// once, and a call of it that takes long can make the wait longer than the timeout.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// A client "receiver" with one MIDI input; what arrives, in order.
class Receiver {
public:
    // Leaves the client null when no server answers or the setup fails; ok() tells, and the caller
    // then makes a new receiver. The server is never started from here.
    Receiver()
    {
        jack_status_t status{};
        client_ = jack_client_open("receiver", JackNoStartServer, &status);
        if (client_ == nullptr)
            return;
        // Carries events from JACK's process thread, the only writer, to the test's thread, the
        // only reader, without a lock. It has to exist before activation, because the callback can
        // run from then on.
        ring_ = jack_ringbuffer_create(1 << 16);
        input_ = jack_port_register(client_, "input", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
        jack_set_process_callback(client_, process, this);
        if (input_ == nullptr || jack_activate(client_) != 0) {
            jack_client_close(client_);
            client_ = nullptr;
        }
    }
    ~Receiver()
    {
        // Closing the client ends the callbacks, so it must come before the ring they write to is
        // freed.
        if (client_ != nullptr)
            jack_client_close(client_);
        if (ring_ != nullptr)
            jack_ringbuffer_free(ring_);
    }
    bool ok() const { return client_ != nullptr; }
    jack_client_t* client() const { return client_; }

    // Everything received so far.
    std::vector<Bytes> events()
    {
        // Each record has the same length whatever the message, so four readable bytes are one
        // whole record. A program change travels as 02 C0 05 00 and comes out as C0 05.
        std::array<std::uint8_t, 4> record{}; // size, then up to three bytes
        while (jack_ringbuffer_read_space(ring_) >= record.size()) {
            jack_ringbuffer_read(ring_, reinterpret_cast<char*>(record.data()), record.size());
            received_.emplace_back(record.begin() + 1, record.begin() + 1 + record[0]);
        }
        // This is the whole history since the receiver was made, not just what is new. A test that
        // plays several pieces has to cut off the earlier part.
        return received_;
    }

private:
    // Runs on JACK's real-time thread, where allocating or locking could miss the cycle's
    // deadline. So it only copies into the ring and leaves building the vectors to events().
    static int process(jack_nframes_t frames, void* self)
    {
        auto* receiver = static_cast<Receiver*>(self);
        // The buffer is valid for this cycle only and must be fetched anew each time.
        void* buffer = jack_port_get_buffer(receiver->input_, frames);
        const std::uint32_t count = jack_midi_get_event_count(buffer);
        for (std::uint32_t i = 0; i < count; ++i) {
            jack_midi_event_t event;
            // A longer message would not fit the record, so it is skipped.
            if (jack_midi_event_get(&event, buffer, i) != 0 || event.size > 3)
                continue;
            std::array<std::uint8_t, 4> record{static_cast<std::uint8_t>(event.size)};
            std::copy(event.buffer, event.buffer + event.size, record.begin() + 1);
            // A record is written whole or not at all. With a full ring the event is dropped, but
            // the reader never loses its place between records.
            if (jack_ringbuffer_write_space(receiver->ring_) >= record.size())
                jack_ringbuffer_write(receiver->ring_, reinterpret_cast<const char*>(record.data()),
                                      record.size());
        }
        return 0;
    }

    jack_client_t* client_ = nullptr;
    jack_port_t* input_ = nullptr;
    jack_ringbuffer_t* ring_ = nullptr;
    std::vector<Bytes> received_;
};

class JackMidiSequencerTest : public ::testing::Test {
protected:
    // The variables are set before the server is spawned and before a client opens, since clients
    // find their server through them, the sequencer under test included. The process id in the
    // name keeps test runs at the same time apart.
    void SetUp() override
    {
        if (::access("/usr/bin/jackd", X_OK) != 0)
            GTEST_SKIP() << "jackd is not installed";
        const std::string name = "stochord-test-" + std::to_string(::getpid());
        ::setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
        ::setenv("JACK_NO_START_SERVER", "1", 1);
        ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
        const std::string log = (dir_ / "jackd.log").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Standard error follows standard output into the log, so this must come after the open
        // that sets up descriptor 1. The log is shown if the server does not start.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        // The dummy back end needs no sound card. Its rate of 48000 is what the frame numbers in
        // the transport test rest on.
        std::vector<std::string> words = {"jackd", "-S",    "-t", "1000",  "-n", name,
                                          "-d",    "dummy", "-r", "48000", "-p", "256"};
        // The pointers lead into the strings of words, which must stay alive and unchanged until
        // the spawn; a null pointer ends the list.
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        ASSERT_EQ(posix_spawn(&server_, "/usr/bin/jackd", &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        receiver_ = std::make_unique<Receiver>();
        // The server needs a moment before it takes clients, so a receiver that failed is replaced
        // by a new one at each look.
        ASSERT_TRUE(waitFor(
            [&] {
                if (!receiver_->ok())
                    receiver_ = std::make_unique<Receiver>();
                return receiver_->ok();
            },
            30s))
            << "the JACK server did not start: " << test::readBytes(log);
    }

    // GoogleTest also calls this after a skip or a failure in SetUp, so there may be no receiver
    // and no server.
    void TearDown() override
    {
        receiver_.reset(); // clients first, then their server
        // Without this check a server that was never spawned would leave -1 here, and kill with -1
        // signals every process the user may signal.
        if (server_ > 0) {
            ::kill(server_, SIGTERM);
            int status = 0;
            // Polling with WNOHANG also reaps the process once it has ended. After 30 seconds it
            // is killed outright and waited for.
            if (!waitFor([&] { return ::waitpid(server_, &status, WNOHANG) == server_; }, 30s)) {
                ::kill(server_, SIGKILL);
                ::waitpid(server_, &status, 0);
            }
        }
        ::unsetenv("JACK_DEFAULT_SERVER");
    }

    // Plays `file`, doing `during` once it plays; what the receiver got by the end.
    std::vector<Bytes> play(const std::string& file, const std::function<void(JackMidiSequencer&)>& before,
                            const std::function<void(JackMidiSequencer&)>& during)
    {
        test::writeBytes(dir_ / "take.mid", file);
        JackMidiSequencer sequencer({.connectTo = std::string("receiver:input"), .clientName = "Stochord"});
        const SequencerResult opened = sequencer.Open(dir_ / "take.mid");
        EXPECT_TRUE(opened.ok) << opened.reason;
        if (!opened.ok)
            return {};
        // Between Open and Play, so that a mute is in place before the first event can go out.
        before(sequencer);
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
        EXPECT_TRUE(sequencer.Play([&] {
            std::lock_guard lock(mutex);
            done = true;
            ended.notify_all();
        }));
        // Called without the mutex held, so the end callback is free to run meanwhile. The flag
        // keeps an end that comes before the wait below from being missed.
        during(sequencer);
        std::unique_lock lock(mutex);
        EXPECT_TRUE(ended.wait_for(lock, 60s, [&] { return done; })) << "the piece never ended";
        lock.unlock();
        sequencer.Close();
        // The last cycle's events reach the receiver in that same cycle; a
        // moment more for its ring to be read.
        std::size_t seen = 0;
        waitFor(
            [&] {
                const std::size_t now = receiver_->events().size();
                // Settled means that two looks in a row count the same number of events and that
                // there are some.
                return std::exchange(seen, now) == now && now > 0;
            },
            2s);
        std::this_thread::sleep_for(100ms);
        return receiver_->events();
    }

    test::ScratchDirectory dir_;
    // Stays -1 until a server has been spawned.
    pid_t server_ = -1;
    std::unique_ptr<Receiver> receiver_;
};

std::string midiFile(const std::string& events)
{
    // Division 96 at the default 0.5 s a quarter: tick 96 is half a second.
    const std::string track = events + std::string("\x00\xFF\x2F\x00", 4);
    const auto n = static_cast<std::uint32_t>(track.size());
    return std::string("MThd\0\0\0\x06\0\0\0\x01\0\x60", 14) + "MTrk" +
           std::string{char(n >> 24), char(n >> 16), char(n >> 8), char(n)} + track;
}

TEST_F(JackMidiSequencerTest, SeekAndMute_LeaveOutWhatIsPassedOverOrMuted_AndPlayTheRestAsWritten)
{
    const auto nothing = [](JackMidiSequencer&) {};
    // In the first piece the notes start at ticks 480 and 944 and the program change stands at
    // 600, so a seek to 900 passes over the first note and the program change. In the second, the
    // muted channel's note-offs still arrive, and it gets All Notes Off as well.
    const struct {
        const char* what;
        std::string file;
        std::function<void(JackMidiSequencer&)> before;
        std::function<void(JackMidiSequencer&)> during;
        std::vector<Bytes> arrives;
    } cases[] = {
        {"a seek past a note-on to tick 900: the program change passed over is sent, no note before it",
         midiFile(std::string("\x83\x60\x90\x3C\x64", 5) + std::string("\x60\x80\x3C\x00", 4) +
                  std::string("\x18\xC0\x05", 3) + std::string("\x82\x58\x90\x40\x64", 5) +
                  std::string("\x60\x80\x40\x00", 4)),
         nothing,
         [](JackMidiSequencer& s) {
             // The first note is at tick 480, 2.5 seconds in, which leaves time for the seek to
             // come before it.
             const SequencerResult seek = s.Seek(900);
             EXPECT_TRUE(seek.ok) << seek.reason;
         },
         {{0xC0, 0x05}, {0x90, 0x40, 0x64}, {0x80, 0x40, 0x00}, {0xB0, 0x7B, 0x00}}},
        {"channel 10 muted: none of its note-ons, the other channel whole",
         midiFile(std::string("\x00\x99\x24\x50", 4) + std::string("\x00\x90\x3C\x64", 4) +
                  std::string("\x30\x89\x24\x00", 4) + std::string("\x30\x99\x26\x50", 4) +
                  std::string("\x30\x89\x26\x00", 4) + std::string("\x30\x80\x3C\x00", 4)),
         [](JackMidiSequencer& s) { s.MuteChannels(1u << 9); },
         nothing,
         {{0x90, 0x3C, 0x64},
          {0x89, 0x24, 0x00},
          {0x89, 0x26, 0x00},
          {0x80, 0x3C, 0x00},
          {0xB0, 0x7B, 0x00},
          {0xB9, 0x7B, 0x00}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        receiver_->events();
        // The receiver lives through all cases, so the events of the earlier ones are counted here
        // and cut from the result below.
        const std::size_t earlier = receiver_->events().size();
        std::vector<Bytes> arrived = play(c.file, c.before, c.during);
        arrived.erase(arrived.begin(), arrived.begin() + static_cast<std::ptrdiff_t>(earlier));
        EXPECT_EQ(arrived, c.arrives);
    }
}

// What the song view does while a take follows the transport: its playhead
// reads CurrentTick, a click on its ruler calls Seek, which moves the
// transport itself (no timebase master here: the transport's frame through
// the take's tempo map).
TEST_F(JackMidiSequencerTest, FollowingTheTransport_WaitsForTheRoll_AndASeekMovesTheTransport)
{
    // C4 from tick 0 to 96, E4 from 960 to 1056 (division 96, 0.5 s a quarter).
    test::writeBytes(dir_ / "take.mid",
                     midiFile(std::string("\x00\x90\x3C\x64", 4) + std::string("\x60\x80\x3C\x00", 4) +
                              std::string("\x86\x60\x90\x40\x64", 5) + std::string("\x60\x80\x40\x00", 4)));
    // Any JACK client may steer the transport, so the receiver's own client plays the host. It is
    // stopped at frame 0 before the sequencer starts to follow.
    jack_client_t* host = receiver_->client();
    jack_transport_stop(host);
    jack_transport_locate(host, 0);
    JackMidiSequencer sequencer(
        {.connectTo = std::string("receiver:input"), .clientName = "Stochord", .followTransport = true});
    ASSERT_TRUE(sequencer.Open(dir_ / "take.mid").ok);
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    ASSERT_TRUE(sequencer.Play([&] {
        std::lock_guard lock(mutex);
        done = true;
        ended.notify_all();
    }));

    // Stopped: it waits, and nothing is sent.
    EXPECT_TRUE(waitFor([&] { return sequencer.Waiting(); }, 10s));
    // Gives an event sent by mistake the time to arrive; an immediate check could pass too early.
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(receiver_->events().empty());
    EXPECT_EQ(sequencer.CurrentTick(), 0u);

    jack_transport_start(host);
    EXPECT_TRUE(waitFor([&] { return !sequencer.Waiting() && sequencer.CurrentTick() > 0; }, 10s));
    // The ruler clicked at tick 900: the transport goes to 4.6875 s, the playhead with it.
    const SequencerResult seek = sequencer.Seek(900);
    EXPECT_TRUE(seek.ok) << seek.reason;
    EXPECT_TRUE(waitFor([&] { return sequencer.CurrentTick() >= 900; }, 10s));
    jack_position_t position{};
    jack_transport_query(host, &position);
    // Tick 900 is 9.375 quarters, at 0.5 s each 4.6875 s, and times 48000 that is frame 225000.
    // The transport rolls on until the query, so up to a second more is allowed.
    EXPECT_GE(position.frame, 225000u);
    EXPECT_LT(position.frame, 225000u + 48000u) << "moved to the tick's frame, not past the take";

    std::unique_lock lock(mutex);
    EXPECT_TRUE(ended.wait_for(lock, 30s, [&] { return done; })) << "the take never ended";
    lock.unlock();
    sequencer.Close();
    std::this_thread::sleep_for(200ms);
    // C4 is released at the seek (or ends by itself first: the same bytes),
    // E4 plays from the new place, then All Notes Off.
    EXPECT_EQ(receiver_->events(), (std::vector<Bytes>{{0x90, 0x3C, 0x64},
                                                       {0x80, 0x3C, 0x00},
                                                       {0x90, 0x40, 0x64},
                                                       {0x80, 0x40, 0x00},
                                                       {0xB0, 0x7B, 0x00}}));
}

} // namespace
} // namespace stochord
