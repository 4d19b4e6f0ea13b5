/*
 * Plays a timed MIDI file through a port and queue of its own on the ALSA sequencer. Opening reads
 * the file, then obtains the client, port, queue and any wanted subscription; playing starts the
 * queue's clock and a feeder thread that tops the queue up until the piece ends, its destination
 * goes or a stop is asked. seqMutex_ keeps feeding and silencing apart, while mutex_ guards the
 * completion notice and the interruption text. Neither is held while the notice runs, since it may
 * call back in.
 */
#include "playback/ports/AlsaMidiSequencer.h"

#include "playback/ports/AlsaEventFeed.h"
#include "playback/ports/MidiDestination.h"

#include <alsa/asoundlib.h>

#include <chrono>
#include <utility>

#include <unistd.h>

namespace stochord {

namespace {

using namespace std::chrono_literals;

// Events are queued this far ahead of the queue's clock: plenty for a busy
// machine, and little to take back on Stop.
constexpr double kAheadSeconds = 0.5;
constexpr auto kFeedInterval = 10ms;

// Null on failure; otherwise the caller closes the handle. Non-blocking, so a full output buffer
// refuses an event instead of holding up the feeder.
snd_seq_t* openSequencer()
{
    // Where the device is missing, alsa-lib would say so on stderr first.
    if (::access("/dev/snd/seq", R_OK | W_OK) != 0)
        return nullptr;
    snd_seq_t* seq = nullptr;
    if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_OUTPUT, SND_SEQ_NONBLOCK) < 0)
        return nullptr;
    return seq;
}

// Every port another program can be sent to.
std::vector<AlsaInput> inputsOf(snd_seq_t* seq)
{
    snd_seq_client_info_t* client = nullptr;
    snd_seq_port_info_t* port = nullptr;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    std::vector<AlsaPortListing> ports;
    // The query gives the next id above the one set, so -1 makes it begin at client 0. The port
    // below is set back to -1 for each client for the same reason.
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(seq, client) >= 0) {
        const int id = snd_seq_client_info_get_client(client);
        snd_seq_port_info_set_client(port, id);
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(seq, port) >= 0)
            ports.push_back({id, snd_seq_port_info_get_port(port), snd_seq_client_info_get_name(client),
                             snd_seq_port_info_get_name(port), snd_seq_port_info_get_capability(port)});
    }
    return alsaInputsAmong(ports, snd_seq_client_id(seq));
}

} // namespace

std::vector<std::string> alsaMidiInputs()
{
    snd_seq_t* seq = openSequencer();
    if (seq == nullptr)
        return {};
    std::vector<std::string> names;
    for (const AlsaInput& input : inputsOf(seq))
        names.push_back(input.name);
    snd_seq_close(seq);
    return names;
}

AlsaMidiSequencer::AlsaMidiSequencer(Options options) : options_(std::move(options)) {}

AlsaMidiSequencer::~AlsaMidiSequencer()
{
    Close();
}

SequencerResult AlsaMidiSequencer::Open(const std::filesystem::path& midiFile)
{
    // Besides ending earlier playback, this puts destClient_ back to -1, which the search for the
    // destination below relies on.
    Close();
    TimedMidiRead read = readTimedMidiFile(midiFile);
    if (!read.ok)
        return SequencerResult::failure(read.reason);
    seq_ = openSequencer();
    if (seq_ == nullptr)
        return SequencerResult::failure(
            "The ALSA sequencer cannot be opened, so there is no MIDI port to play to.");
    snd_seq_set_client_name(seq_, kOwnPortName);
    // Capabilities are seen from the other side: other clients read from this port and subscribe
    // to it.
    port_ = snd_seq_create_simple_port(seq_, kOwnPortName, SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                       SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    // A refused port also gives queue -1, so one check covers both failures.
    queue_ = port_ >= 0 ? snd_seq_alloc_named_queue(seq_, kOwnPortName) : -1;
    if (queue_ < 0) {
        Close();
        return SequencerResult::failure("The ALSA sequencer refused Stochord's MIDI port.");
    }
    if (options_.connectTo) {
        for (const AlsaInput& input : inputsOf(seq_)) {
            // Names need not be unique; the first match is kept.
            if (destClient_ < 0 && input.name == *options_.connectTo) {
                destClient_ = input.client;
                destPort_ = input.port;
            }
        }
        if (destClient_ < 0 || snd_seq_connect_to(seq_, port_, destClient_, destPort_) < 0) {
            const std::string destination = "alsa:" + *options_.connectTo;
            Close();
            return SequencerResult::failure("The MIDI port " + destination + " cannot be reached.");
        }
    }
    file_ = std::move(read.file);
    return SequencerResult::success();
}

SequencerResult AlsaMidiSequencer::Play(Completion onDone)
{
    if (seq_ == nullptr)
        return SequencerResult::failure("Nothing is open to play.");
    // Must come before the new notice is stored, because Stop clears pending_.
    Stop();
    {
        std::lock_guard lock(mutex_);
        pending_ = std::move(onDone);
        interruption_.clear();
    }
    {
        std::lock_guard lock(seqMutex_);
        feed_.restart({port_, queue_});
        // Starting (not continuing) puts the queue's clock back to zero.
        snd_seq_start_queue(seq_, queue_, nullptr);
        // The start request waits in the output buffer until it is drained.
        snd_seq_drain_output(seq_);
    }
    // Set before the thread exists: a very short piece may end at once, and its false must not be
    // overwritten.
    playing_ = true;
    feeder_ = std::jthread([this](std::stop_token stop) { feed(std::move(stop)); });
    return SequencerResult::success();
}

bool AlsaMidiSequencer::output(const snd_seq_event_t& event)
{
    snd_seq_event_t copy = event; // alsa-lib takes it by a pointer that is not const
    return snd_seq_event_output(seq_, &copy) >= 0;
}

double AlsaMidiSequencer::queueSeconds() const
{
    snd_seq_queue_status_t* status = nullptr;
    snd_seq_queue_status_alloca(&status);
    // With no status the time counts as 0, so a feeding pass then looks no further than the first
    // half second.
    if (snd_seq_get_queue_status(seq_, queue_, status) < 0)
        return 0;
    const snd_seq_real_time_t* at = snd_seq_queue_status_get_real_time(status);
    return at->tv_sec + at->tv_nsec / 1e9;
}

bool AlsaMidiSequencer::destinationThere() const
{
    // Without a chosen destination there is nothing to lose, whoever subscribes.
    if (destClient_ < 0)
        return true;
    snd_seq_port_info_t* port = nullptr;
    snd_seq_port_info_alloca(&port);
    return snd_seq_get_any_port_info(seq_, destClient_, destPort_, port) >= 0;
}

// Takes back what is queued and not yet sent, then sends at once a note-off
// for every note that may be on and All Notes Off on every channel used.
void AlsaMidiSequencer::silence()
{
    // Waiting events go first, or a note-on could still sound after the note-offs below. The
    // caller holds seqMutex_.
    snd_seq_drop_output(seq_);
    snd_seq_remove_events_t* remove = nullptr;
    snd_seq_remove_events_alloca(&remove);
    snd_seq_remove_events_set_queue(remove, queue_);
    snd_seq_remove_events_set_condition(remove, SND_SEQ_REMOVE_OUTPUT);
    snd_seq_remove_events(seq_, remove);
    snd_seq_stop_queue(seq_, queue_, nullptr);
    // Blocking for the note-offs only: a refusal here would leave a note sounding.
    snd_seq_nonblock(seq_, 0);
    feed_.silence([this](const snd_seq_event_t& event) { return output(event); });
    snd_seq_drain_output(seq_);
    snd_seq_nonblock(seq_, 1);
}

void AlsaMidiSequencer::feed(std::stop_token stop)
{
    // Unset means Stop ended the loop and no notice is due; an empty string means the piece played
    // out; text says why it broke off.
    std::optional<std::string> ended; // the notice's interruption, once the feeding ends
    while (!stop.stop_requested() && !ended) {
        {
            std::lock_guard lock(seqMutex_);
            if (!destinationThere()) {
                silence();
                ended = "The MIDI port alsa:" + printableName(options_.connectTo.value_or("")) +
                        " went away; playback stopped.";
                break;
            }
            // At 2.0 s on the queue's clock, events up to 2.5 s are queued.
            const double now = queueSeconds();
            feed_.queueDue(file_, now + kAheadSeconds, muted_.load(),
                           [this](const snd_seq_event_t& event) { return output(event); });
            snd_seq_drain_output(seq_);
            // The last event is queued up to half a second before it is due, so the clock must
            // reach the end too.
            if (feed_.allQueued(file_) && now >= file_.totalSeconds) {
                silence();
                ended = std::string();
                break;
            }
        }
        // Slept without seqMutex_, so that Stop and MuteChannels can take it between passes.
        std::this_thread::sleep_for(kFeedInterval);
    }
    if (ended) {
        // Outside the lock: the notice may call Stop.
        playing_ = false;
        notify(std::move(*ended));
    }
}

void AlsaMidiSequencer::notify(std::string interruption)
{
    Completion notice;
    {
        // The text is stored before the notice runs, so the notice can read it through
        // Interruption.
        std::lock_guard lock(mutex_);
        interruption_ = std::move(interruption);
        notice = std::move(pending_);
        pending_ = nullptr;
    }
    if (notice)
        notice();
}

void AlsaMidiSequencer::endFeeder()
{
    if (!feeder_.joinable())
        return;
    feeder_.request_stop();
    // A thread cannot join itself.
    if (feeder_.get_id() == std::this_thread::get_id())
        feeder_.detach(); // the notice called Stop; the feeder ends after it
    else
        feeder_.join();
}

void AlsaMidiSequencer::Stop()
{
    {
        std::lock_guard lock(mutex_);
        // Cleared first, so a feeder that has not yet taken the notice finds none to give.
        pending_ = nullptr;
    }
    const bool wasPlaying = playing_.exchange(false);
    // The feeder is ended before silencing, so it queues nothing afterwards. When Stop comes from
    // the notice, playing_ is already false and silencing is not repeated.
    endFeeder();
    if (wasPlaying && seq_ != nullptr) {
        std::lock_guard lock(seqMutex_);
        silence();
    }
}

void AlsaMidiSequencer::Close()
{
    Stop();
    if (seq_ != nullptr)
        snd_seq_close(seq_);
    seq_ = nullptr;
    port_ = queue_ = destClient_ = destPort_ = -1;
}

std::optional<std::uint32_t> AlsaMidiSequencer::CurrentTick() const
{
    // The place comes from the queue's clock, so events queued ahead do not count as played.
    if (!playing_ || seq_ == nullptr)
        return std::nullopt;
    // Read without the feeder's lock: a status query is one ioctl of its own.
    return file_.tempo.tickAt(queueSeconds());
}

SequencerResult AlsaMidiSequencer::Seek(std::uint32_t)
{
    return SequencerResult::failure("Moving within the piece is not possible on the ALSA sequencer.");
}

void AlsaMidiSequencer::MuteChannels(std::uint16_t channels)
{
    // Only channels not muted before: from 0b0011 to 0b0110 gives 0b0100. Unmuting alone gives 0,
    // and the feeder simply stops leaving out those note-ons.
    const std::uint16_t newly = static_cast<std::uint16_t>(channels & ~muted_.exchange(channels));
    if (newly == 0 || seq_ == nullptr || !playing_)
        return;
    std::lock_guard lock(seqMutex_);
    feed_.silenceChannels(newly, [this](const snd_seq_event_t& event) { return output(event); });
    snd_seq_drain_output(seq_);
}

std::string AlsaMidiSequencer::Interruption() const
{
    std::lock_guard lock(mutex_);
    return interruption_;
}

} // namespace stochord
