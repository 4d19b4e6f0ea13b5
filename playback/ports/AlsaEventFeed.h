#pragma once

#include "midi/SoundingNotes.h"
#include "midi/TimedMidiEvents.h"

#include <alsa/asoundlib.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace stochord {

// Our port on the ALSA sequencer and the queue its timed events go on.
struct AlsaSource {
    int port = 0;
    int queue = 0;
};

// A channel message as the ALSA sequencer takes it, sent to our port's
// subscribers: on the queue at the event's time (real time from the queue's
// start), or at once when `direct`. Nothing for a message the sequencer has
// no event for.
std::optional<snd_seq_event_t> alsaEventFor(const TimedMidiEvent& event, AlsaSource source, bool direct);

// What the ALSA sequencer is handed while a file plays, apart from the
// device: the events due, in the file's order, a muted channel's note-ons
// left out, and at the end (or on Stop) a note-off for every note still on.
class AlsaEventFeed {
public:
    // Hands one event to the sequencer; false when it takes no more for now.
    using Output = std::function<bool(const snd_seq_event_t&)>;

    // A new piece from its start.
    void restart(AlsaSource source);

    // Queues every event of `file` not yet queued whose time is at most
    // `until` seconds, up to the first the output refuses (the rest go next
    // time). `muted`: a bit for each channel whose note-ons are left out.
    void queueDue(const TimedMidiFile& file, double until, std::uint16_t muted, const Output& output);
    bool allQueued(const TimedMidiFile& file) const { return next_ >= file.events.size(); }

    // At once: a note-off for every note queued and not ended, then All Notes
    // Off on every channel used; the same for some channels only.
    void silence(const Output& output);
    void silenceChannels(std::uint16_t channels, const Output& output);

private:
    AlsaSource source_;
    std::size_t next_ = 0;
    SoundingNotes sounding_;
};

// A port of the sequencer as a listing of its clients and ports gives it.
struct AlsaPortListing {
    int client = 0;
    int port = 0;
    std::string clientName;
    std::string portName;
    unsigned capabilities = 0;
};

// A port another program can be sent to, named "client:port" by the names
// its client and port give themselves.
struct AlsaInput {
    int client = 0;
    int port = 0;
    std::string name;
};

// Those of `ports` another program may be sent to: writable and open to
// subscription, not the system's, not ours (client `self`), not hidden.
std::vector<AlsaInput> alsaInputsAmong(const std::vector<AlsaPortListing>& ports, int self);

} // namespace stochord
