#include "playback/ports/JackMidiSequencer.h"

#include "playback/ports/MidiDestination.h"

#include "io/ReadFile.h"
#include "midi/SmfReader.h"
#ifdef STOCHORD_HAVE_LINK
#include "playback/link/LinkSession.h"
#endif

#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/transport.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <utility>

namespace stochord {

namespace {

using namespace std::chrono_literals;

// How long Stop waits for the process cycle that sends the note-offs: many
// periods of the longest buffer JACK offers, and still no hang when the
// server has stopped calling us.
constexpr auto kSilenceWait = 2s;
constexpr auto kWatchInterval = 5ms;

void quiet(const char*) {}

constexpr std::uint8_t kClockPulse = 0xF8;
constexpr std::uint8_t kClockStart = 0xFA;
constexpr std::uint8_t kClockContinue = 0xFB;
constexpr std::uint8_t kClockStop = 0xFC;

// The port's buffer for one cycle as a sink: JACK keeps the frame order.
class PortBuffer : public MidiSink {
public:
    explicit PortBuffer(void* buffer) : buffer_(buffer) {}
    bool write(std::uint32_t frame, const std::uint8_t* bytes, std::uint32_t size) override
    {
        return jack_midi_event_write(buffer_, frame, bytes, size) == 0;
    }

private:
    void* buffer_;
};

// How late the news of a Link session's start may come for the take to start
// from its beginning, the passed events at once.
constexpr double kLateStartQuarters = 1.0;

// Where a relocate is told from the master's drift: the follower's own rule.
bool movedAsFollowed(double carried, double now, double since)
{
    const double follow = std::min(TakeFollower::kFollowQuarters + TakeFollower::kFollowShare * since,
                                   TakeFollower::kFollowMostQuarters);
    return std::abs(now - carried) <= follow;
}

// Never a server of its own: the user's is used, or none. Where none runs,
// libjack would print its attempts to stderr; what failed is said once, in
// our own words, by the caller.
jack_client_t* openClient(const std::string& name, jack_status_t* status)
{
    // The handlers belong to the whole process, not to one client, so setting them once is enough.
    static std::once_flag once;
    std::call_once(once, [] {
        jack_set_error_function(quiet);
        jack_set_info_function(quiet);
    });
    return jack_client_open(name.c_str(), JackNoStartServer, status);
}

std::vector<std::string> takeNames(const char** names)
{
    std::vector<std::string> all;
    if (names == nullptr)
        return all;
    // JACK ends the array with a null pointer. The names are copied first because they go with the
    // array when it is freed.
    for (const char** n = names; *n != nullptr; ++n)
        all.emplace_back(*n);
    jack_free(static_cast<void*>(names));
    return all;
}

std::string joined(const std::vector<std::string>& names)
{
    std::string all;
    for (const std::string& name : names)
        all += (all.empty() ? "jack:" : ", jack:") + printableName(name);
    return all;
}

} // namespace

std::vector<std::string> jackMidiInputs()
{
    jack_status_t status{};
    // A short-lived client, never activated, just to ask the server for its ports.
    jack_client_t* client = openClient("Stochord-list", &status);
    if (client == nullptr)
        return {};
    std::vector<std::string> inputs =
        takeNames(jack_get_ports(client, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput));
    jack_client_close(client);
    return inputs;
}

JackMidiSequencer::JackMidiSequencer(Options options) : options_(std::move(options)) {}

JackMidiSequencer::~JackMidiSequencer()
{
    // The process callback holds a pointer to this object, so the client has to be gone before the
    // members are.
    Close();
}

SequencerResult JackMidiSequencer::Open(const std::filesystem::path& midiFile)
{
    Close();
    std::string bytes;
    if (readFileContents(midiFile, bytes) != FileReadResult::Ok)
        return SequencerResult::failure("The MIDI file cannot be read.");
    TimedMidiRead read = readTimedMidi(bytes);
    if (!read.ok)
        return SequencerResult::failure(read.reason);
    followed_.reset();
    if (options_.followLink) {
#ifdef STOCHORD_HAVE_LINK
        // The session's quantum is one bar of the take, at its first metre.
        double barQuarters = 4;
        if (const SmfReadResult smf = readSmf(bytes);
            smf.ok && !smf.file.metres.empty() && smf.file.metres.front().tick == 0) {
            const SmfMetre& metre = smf.file.metres.front();
            barQuarters = metre.numerator * 4.0 / static_cast<double>(1u << metre.denominatorPower);
        }
        link_ = std::make_unique<LinkSession>(barQuarters, read.file.tempo.quartersPerSecondAt(0) * 60);
#else
        return SequencerResult::failure("This build of Stochord cannot join a Link session.");
#endif
    }
    if (following()) {
        std::string why;
        followed_ = FollowedTake::fromMidi(bytes, &why);
        if (!followed_)
            return SequencerResult::failure(why);
    }

    jack_status_t status{};
    client_ = openClient(options_.clientName, &status);
    if (client_ == nullptr)
        return SequencerResult::failure("No JACK server is running, so there is no MIDI port to play to.");
    port_ = jack_port_register(client_, kOwnPortName, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    if (port_ == nullptr || jack_set_process_callback(client_, processThunk, this) != 0) {
        Close();
        return SequencerResult::failure("JACK refused Stochord's MIDI port.");
    }
    jack_on_info_shutdown(client_, shutdownThunk, this);
    serverGone_ = false;
    if (jack_activate(client_) != 0) {
        Close();
        return SequencerResult::failure("JACK refused Stochord's MIDI port.");
    }
    if (options_.connectTo) {
        const int connected = jack_connect(client_, jack_port_name(port_), options_.connectTo->c_str());
        if (connected != 0 && connected != EEXIST) {
            const std::string destination = "jack:" + *options_.connectTo;
            Close();
            return SequencerResult::failure("The MIDI port " + destination + " cannot be reached.");
        }
        // The server puts a new connection into its graph a cycle or two
        // later: what is written before that would not arrive.
        const std::uint64_t connectedAt = cycles_.load();
        const auto until = std::chrono::steady_clock::now() + kSilenceWait;
        while (cycles_.load() < connectedAt + 3 && !serverGone_ && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(1ms);
    }

    file_ = std::move(read.file);
    sampleRate_ = jack_get_sample_rate(client_);
    eventFrames_.clear();
    eventFrames_.reserve(file_.events.size());
    for (const TimedMidiEvent& event : file_.events)
        eventFrames_.push_back(static_cast<std::uint64_t>(std::llround(event.seconds * sampleRate_)));
    totalFrames_ = static_cast<std::uint64_t>(std::llround(file_.totalSeconds * sampleRate_));
    clockFrames_.clear();
    if (options_.sendClock && !following()) {
        // Every pulse up to the piece's end, at the piece's own tempo.
        const double lastQuarters = file_.tempo.quartersAt(file_.totalSeconds);
        for (std::int64_t pulse = 0;
             pulse <= static_cast<std::int64_t>(lastQuarters * MidiClock::kPulsesPerQuarter); ++pulse) {
            const double seconds =
                file_.tempo.secondsAtQuarters(static_cast<double>(pulse) / MidiClock::kPulsesPerQuarter);
            clockFrames_.push_back(static_cast<std::uint64_t>(std::ceil(seconds * sampleRate_ - 1e-6)));
        }
    }
    return SequencerResult::success();
}

SequencerResult JackMidiSequencer::Play(Completion onDone)
{
    if (client_ == nullptr)
        return SequencerResult::failure("Nothing is open to play.");
    Stop();
    {
        std::lock_guard lock(mutex_);
        pending_ = std::move(onDone);
        interruption_.clear();
    }
    // The process thread takes over these once it sees Playing.
    started_ = false;
    next_ = 0;
    elapsed_ = 0;
    sounding_.clear();
    seekTo_ = -1;
    mutedBefore_ = 0;
    nextPulse_ = 0;
    announcePulse_ = options_.sendClock ? kClockStart : 0;
    follower_ = TakeFollower();
    follower_.setTake(followed_ ? &*followed_ : nullptr);
    clock_ = MidiClock();
    rolled_ = false;
    cycleQuarters_ = 0;
    playedQuarters_ = 0;
    waiting_ = following();
    state_.store(State::Playing, std::memory_order_release);
    watcher_ = std::jthread([this](std::stop_token stop) { watch(std::move(stop)); });
    return SequencerResult::success();
}

void JackMidiSequencer::askForSilence()
{
    State playing = State::Playing;
    // Only a playing piece has notes to end; in any other state there is nothing to wait for.
    if (!state_.compare_exchange_strong(playing, State::StopAsked))
        return;
    const auto until = std::chrono::steady_clock::now() + kSilenceWait;
    // Any state but StopAsked ends the wait. That includes Ended, stored when the piece finishes
    // in the very cycle that missed the request; its note-offs are written then too.
    while (state_.load(std::memory_order_acquire) == State::StopAsked && !serverGone_ &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(1ms);
    state_ = State::Silenced;
}

void JackMidiSequencer::endWatcher()
{
    if (!watcher_.joinable())
        return;
    // A thread cannot join itself, which is what Stop would try when called from within the
    // notice.
    if (watcher_.get_id() == std::this_thread::get_id()) {
        watcher_.request_stop();
        watcher_.detach(); // the notice called Stop; the watcher ends after it
        return;
    }
    watcher_.request_stop();
    watcher_.join();
}

void JackMidiSequencer::Stop()
{
    askForSilence();
    {
        // The lock is released before the join: the watcher takes the same mutex in notify, and
        // holding it here would deadlock.
        std::lock_guard lock(mutex_);
        pending_ = nullptr;
    }
    endWatcher();
}

void JackMidiSequencer::Close()
{
    Stop();
    if (client_ != nullptr) {
        if (!serverGone_)
            jack_deactivate(client_);
        jack_client_close(client_);
    }
    client_ = nullptr;
    port_ = nullptr;
    link_.reset();
    state_ = State::Idle;
    muted_ = 0;
}

std::optional<std::uint32_t> JackMidiSequencer::CurrentTick() const
{
    if (state_.load() != State::Playing)
        return std::nullopt;
    if (following()) {
        const double ticks = std::max(0.0, playedQuarters_.load() * file_.division);
        return ticks >= UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(ticks);
    }
    return file_.tempo.tickAt(static_cast<double>(elapsed_.load()) / sampleRate_);
}

// The session at this cycle's first frame: JACK's clock says how far that
// frame lies from now, Link's clock what now is.
TransportPosition JackMidiSequencer::linkPosition() const
{
#ifdef STOCHORD_HAVE_LINK
    const jack_time_t first = jack_frames_to_time(client_, jack_last_frame_time(client_));
    const auto fromNow = static_cast<std::int64_t>(first) - static_cast<std::int64_t>(jack_get_time());
    return link_->positionAt(link_->now() + std::chrono::microseconds(fromNow));
#else
    return {};
#endif
}

bool JackMidiSequencer::Waiting() const
{
    return state_.load() == State::Playing && waiting_.load();
}

TransportPosition JackMidiSequencer::transportPosition(std::uint32_t* frame, bool* fromMaster,
                                                       bool* starting) const
{
    jack_position_t position{};
    const jack_transport_state_t state = jack_transport_query(client_, &position);
    TransportPosition at;
    at.rolling = state == JackTransportRolling;
    if (starting != nullptr)
        *starting = state == JackTransportStarting;
    const bool bbt = (position.valid & JackPositionBBT) != 0 && position.ticks_per_beat > 0;
    if (frame != nullptr)
        *frame = position.frame;
    if (fromMaster != nullptr)
        *fromMaster = bbt;
    if (bbt) {
        at.quarters =
            quartersFromBarBeat(position.bar, position.beat, position.tick / position.ticks_per_beat,
                                position.beats_per_bar, position.beat_type);
        at.quartersPerSecond = quartersPerSecond(position.beats_per_minute, position.beat_type);
    } else {
        // No timebase master: the transport's frame through the piece's own tempo map.
        const double rate = position.frame_rate > 0 ? position.frame_rate : sampleRate_;
        const double seconds = static_cast<double>(position.frame) / rate;
        at.quarters = file_.tempo.quartersAt(seconds);
        at.quartersPerSecond = file_.tempo.quartersPerSecondAt(seconds);
    }
    return at;
}

std::string JackMidiSequencer::Interruption() const
{
    std::lock_guard lock(mutex_);
    return interruption_;
}

SequencerResult JackMidiSequencer::Seek(std::uint32_t tick)
{
    if (state_.load() != State::Playing)
        return SequencerResult::failure("Nothing is playing.");
    if (tick > file_.totalTicks)
        return SequencerResult::failure("The piece ends before that point.");
    if (options_.followLink)
        return SequencerResult::failure("The Link session's place is the session's own.");
    if (options_.followTransport) {
        // The transport is the other programs' too: it is moved, and the
        // piece follows it there.
        std::uint32_t frame = 0;
        bool fromMaster = false;
        const TransportPosition now = transportPosition(&frame, &fromMaster, nullptr);
        const double target = static_cast<double>(tick) / std::max<std::uint16_t>(file_.division, 1);
        // A master's bars go on at its tempo from where it is now.
        const double to = fromMaster && now.quartersPerSecond > 0
                              ? frame + (target - now.quarters) / now.quartersPerSecond * sampleRate_
                              : file_.tempo.secondsAtQuarters(target) * sampleRate_;
        if (jack_transport_locate(client_, static_cast<jack_nframes_t>(std::llround(std::max(0.0, to)))) != 0)
            return SequencerResult::failure("The JACK transport cannot be moved.");
        return SequencerResult::success();
    }
    seekTo_ = static_cast<std::int64_t>(std::llround(file_.tempo.secondsAt(tick) * sampleRate_));
    return SequencerResult::success();
}

void JackMidiSequencer::MuteChannels(std::uint16_t channels)
{
    // Bit n stands for channel n counted from 0, so 0x0005 mutes channels 0 and 2. The next cycle
    // picks it up.
    muted_ = channels;
}

std::string JackMidiSequencer::portName() const
{
    return port_ != nullptr ? jack_port_name(port_) : std::string();
}

int JackMidiSequencer::processThunk(std::uint32_t frames, void* self)
{
    return static_cast<JackMidiSequencer*>(self)->process(frames);
}

void JackMidiSequencer::shutdownThunk(jack_status_t, const char*, void* self)
{
    // Just raises the flag; the watcher does the reporting on its own thread.
    static_cast<JackMidiSequencer*>(self)->serverGone_ = true;
}

// The process thread: no locks, no allocation.
int JackMidiSequencer::process(std::uint32_t frames)
{
    cycles_.fetch_add(1, std::memory_order_relaxed);
    void* buffer = jack_port_get_buffer(port_, frames);
    jack_midi_clear_buffer(buffer);
    const State state = state_.load(std::memory_order_acquire);
    if (state != State::Playing && state != State::StopAsked)
        return 0;
    if (following())
        return processFollowing(frames, buffer, state);

    std::uint32_t lastOffset = 0;
    const auto silence = [&] {
        sounding_.silence([&](const std::array<std::uint8_t, 3>& message) {
            static_cast<void>(jack_midi_event_write(buffer, lastOffset, message.data(), message.size()));
        });
    };
    const auto clockByte = [&](std::uint8_t byte) {
        static_cast<void>(jack_midi_event_write(buffer, lastOffset, &byte, 1));
    };
    if (state == State::StopAsked) {
        silence();
        if (options_.sendClock && started_)
            clockByte(kClockStop);
        state_.store(State::Silenced, std::memory_order_release);
        return 0;
    }

    const std::uint32_t cycleStart = jack_last_frame_time(client_);
    if (!started_) {
        started_ = true;
        startFrame_ = cycleStart;
    }
    const auto write = [&](const std::array<std::uint8_t, 3>& message) {
        static_cast<void>(jack_midi_event_write(buffer, lastOffset, message.data(), message.size()));
    };
    // Newly muted channels stop sounding at once.
    const std::uint16_t muted = muted_.load(std::memory_order_relaxed);
    if (const auto newly = static_cast<std::uint16_t>(muted & ~mutedBefore_); newly != 0)
        sounding_.silenceChannels(newly, write);
    mutedBefore_ = muted;
    // A seek: what sounds stops; programs and controllers passed over are
    // sent, so that the piece goes on as written from there.
    if (const std::int64_t seek = seekTo_.exchange(-1); seek >= 0) {
        silence();
        const auto target = static_cast<std::uint64_t>(seek);
        std::size_t at = 0;
        while (at < eventFrames_.size() && eventFrames_[at] < target) {
            const TimedMidiEvent& event = file_.events[at];
            const int kind = event.bytes[0] & 0xF0;
            if (at >= next_ && kind != 0x80 && kind != 0x90 && kind != 0xA0)
                static_cast<void>(jack_midi_event_write(buffer, 0, event.bytes.data(), event.size));
            ++at;
        }
        next_ = at;
        startFrame_ = cycleStart - static_cast<std::uint32_t>(target);
        if (!clockFrames_.empty()) {
            // The receiver is stopped, told the sixteenth the next pulse
            // falls on, and continues from there with that pulse.
            if (announcePulse_ == 0)
                clockByte(kClockStop);
            const double quarters = file_.tempo.quartersAt(static_cast<double>(target) / sampleRate_);
            const auto sixteenth = std::min<std::int64_t>(
                static_cast<std::int64_t>(std::ceil(quarters * 4 - 1e-9)), MidiClock::kMostSixteenths);
            nextPulse_ = std::min<std::size_t>(
                static_cast<std::size_t>(sixteenth) * MidiClock::kPulsesPerSixteenth, clockFrames_.size());
            const std::uint8_t pointer[] = {0xF2, static_cast<std::uint8_t>(sixteenth & 0x7F),
                                            static_cast<std::uint8_t>(sixteenth >> 7)};
            static_cast<void>(jack_midi_event_write(buffer, lastOffset, pointer, sizeof pointer));
            announcePulse_ = sixteenth == 0 ? kClockStart : kClockContinue;
        }
    }
    // Unsigned difference: right across the frame counter's wrap.
    const std::uint64_t elapsed = static_cast<std::uint32_t>(cycleStart - startFrame_);
    const std::uint64_t cycleEnd = elapsed + frames;
    while (next_ < eventFrames_.size() && eventFrames_[next_] < cycleEnd) {
        const std::uint64_t at = eventFrames_[next_];
        writeClockUpTo(at + 1, elapsed, lastOffset, buffer);
        // An event whose time has passed (the buffer was full) goes first in this cycle.
        const auto offset = static_cast<std::uint32_t>(at > elapsed ? at - elapsed : 0);
        const TimedMidiEvent& event = file_.events[next_];
        const bool silenced = (event.bytes[0] & 0xF0) == 0x90 && event.bytes[2] > 0 &&
                              (muted & (1u << (event.bytes[0] & 0x0F))) != 0;
        if (silenced) { // a muted channel's note-on is left out
            ++next_;
            continue;
        }
        if (jack_midi_event_write(buffer, std::max(offset, lastOffset), event.bytes.data(), event.size) != 0)
            break; // full: the rest in the next cycle
        lastOffset = std::max(offset, lastOffset);
        sounding_.sent(event);
        ++next_;
    }
    if (next_ == eventFrames_.size() || eventFrames_[next_] >= cycleEnd)
        writeClockUpTo(cycleEnd, elapsed, lastOffset, buffer);
    elapsed_.store(cycleEnd, std::memory_order_relaxed);
    if (next_ == eventFrames_.size() && cycleEnd >= totalFrames_) {
        silence();
        if (options_.sendClock)
            clockByte(kClockStop);
        state_.store(State::Ended, std::memory_order_release);
    }
    return 0;
}

// The piece's own clock pulses due before frame `before` (counted from the
// piece's start), none earlier than what was written last.
void JackMidiSequencer::writeClockUpTo(std::uint64_t before, std::uint64_t elapsed, std::uint32_t& lastOffset,
                                       void* buffer)
{
    while (nextPulse_ < clockFrames_.size() && clockFrames_[nextPulse_] < before) {
        const std::uint64_t at = clockFrames_[nextPulse_];
        const auto offset = std::max(static_cast<std::uint32_t>(at > elapsed ? at - elapsed : 0), lastOffset);
        if (announcePulse_ != 0) {
            if (jack_midi_event_write(buffer, offset, &announcePulse_, 1) != 0)
                return;
            announcePulse_ = 0;
        }
        if (jack_midi_event_write(buffer, offset, &kClockPulse, 1) != 0)
            return;
        lastOffset = offset;
        ++nextPulse_;
    }
}

// Following the transport: the position at the cycle's first frame, the
// piece and its clock from there, merged in frame order into the port.
int JackMidiSequencer::processFollowing(std::uint32_t frames, void* buffer, State state)
{
    PortBuffer port(buffer);
    if (state == State::StopAsked) {
        follower_.silence(0, takeEvents_);
        if (options_.sendClock)
            clock_.stop(0, clockEvents_);
        CycleEvents::merge(clockEvents_, takeEvents_, port);
        state_.store(State::Silenced, std::memory_order_release);
        return 0;
    }
    bool starting = false;
    const TransportPosition at =
        options_.followLink ? linkPosition() : transportPosition(nullptr, nullptr, &starting);
    // A locate while rolling passes through Starting, the transport standing
    // at the new place until every client is ready: no stop, nothing sent;
    // the roll from there is a jump.
    if (starting && rolled_) {
        CycleEvents::merge(clockEvents_, takeEvents_, port);
        return 0;
    }
    const double carried = follower_.quarters();
    const bool jumped =
        rolled_ && at.rolling && !movedAsFollowed(carried, at.quarters, carried - cycleQuarters_);
    rolled_ = at.rolling;
    cycleQuarters_ = at.quarters;
    waiting_.store(!at.rolling, std::memory_order_relaxed);

    const std::uint16_t muted = muted_.load(std::memory_order_relaxed);
    if (muted != mutedBefore_)
        follower_.muteChannels(muted);
    mutedBefore_ = muted;
    const bool started = at.rolling && !follower_.rolling();
    follower_.setPosition(at);
    // A Link session's start reaches us a little after it happened: what
    // bar 1 has passed by then is played at once rather than left out.
    if (options_.followLink && started && at.quarters < kLateStartQuarters)
        follower_.sendFrom(0);
    follower_.process(0, frames, sampleRate_, takeEvents_);
    if (options_.sendClock)
        clock_.cycle(at, jumped, frames, sampleRate_, clockEvents_);
    const bool finished = follower_.finished();
    if (finished) {
        const auto& sent = takeEvents_.messages();
        const std::uint32_t last = sent.empty() ? 0 : sent.back().frame;
        follower_.silence(last, takeEvents_);
        // The clock stops with the last event: no pulse after it.
        clockEvents_.dropAfter(last);
        if (options_.sendClock)
            clock_.stop(last, clockEvents_);
    }
    CycleEvents::merge(clockEvents_, takeEvents_, port);
    playedQuarters_.store(follower_.quarters(), std::memory_order_relaxed);
    if (finished)
        state_.store(State::Ended, std::memory_order_release);
    return 0;
}

void JackMidiSequencer::notify(std::string interruption)
{
    Completion notice;
    {
        std::lock_guard lock(mutex_);
        interruption_ = std::move(interruption);
        // Taken out under the lock, so it is called at most once, but called without it, because
        // the notice may itself call Stop or Interruption, which lock the same mutex.
        notice = std::move(pending_);
        pending_ = nullptr;
    }
    if (notice)
        notice();
}

void JackMidiSequencer::watch(std::stop_token stop)
{
    std::vector<std::string> peers;
    while (!stop.stop_requested()) {
        if (state_.load(std::memory_order_acquire) == State::Ended) {
            notify({});
            return;
        }
        if (serverGone_) {
            // No askForSilence here: without a server no cycle would come to send the note-offs.
            state_ = State::Silenced;
            notify("The JACK server went away; playback stopped.");
            return;
        }
        std::vector<std::string> now = takeNames(jack_port_get_connections(port_));
        // peers keeps the last connections seen, so they can still be named once gone. A port that
        // was never connected plays on, and so does one that loses only some of its peers.
        if (now.empty() && !peers.empty()) {
            askForSilence();
            notify("The MIDI port " + joined(peers) + " went away; playback stopped.");
            return;
        }
        if (!now.empty())
            peers = std::move(now);
        std::this_thread::sleep_for(kWatchInterval);
    }
}

} // namespace stochord
