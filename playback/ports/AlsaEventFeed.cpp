/*
 * Turns timed MIDI messages into ALSA sequencer events and hands them to an output in portions, as
 * far ahead as the caller asks. next_ marks the first event not yet dealt with, and sounding_ is
 * told of each one passed on, so that silence() can end what still sounds. Played events carry a
 * time and go through the queue; silencing ones go out directly. The last function picks out the
 * ports of other clients that can be connected to.
 */
#include "playback/ports/AlsaEventFeed.h"

#include <algorithm>
#include <cmath>

namespace stochord {

// Gives nothing for a status outside 0x80 to 0xEF, such as 0xF0.
std::optional<snd_seq_event_t> alsaEventFor(const TimedMidiEvent& event, AlsaSource source, bool direct)
{
    // The fields are set here rather than with alsa-lib's macros, which
    // narrow ints into its byte fields.
    snd_seq_event_t ev;
    snd_seq_ev_clear(&ev);
    ev.source.port = static_cast<unsigned char>(source.port);
    ev.dest.client = SND_SEQ_ADDRESS_SUBSCRIBERS;
    ev.dest.port = SND_SEQ_ADDRESS_UNKNOWN;
    if (direct) {
        ev.queue = SND_SEQ_QUEUE_DIRECT;
    } else {
        // Rounded as a whole count of nanoseconds, so that a time just short
        // of a second stands at that second, not at the one before.
        const long long nanoseconds = std::llround(std::max(0.0, event.seconds) * 1e9);
        ev.flags =
            static_cast<unsigned char>((ev.flags & ~SND_SEQ_TIME_STAMP_MASK & ~SND_SEQ_TIME_MODE_MASK) |
                                       SND_SEQ_TIME_STAMP_REAL | SND_SEQ_TIME_MODE_ABS);
        ev.queue = static_cast<unsigned char>(source.queue);
        // With 0.9999999999 s the rounded count is 1000000000, giving 1 s and 0 ns.
        ev.time.time.tv_sec = static_cast<unsigned>(nanoseconds / 1'000'000'000);
        ev.time.time.tv_nsec = static_cast<unsigned>(nanoseconds % 1'000'000'000);
    }
    const auto channel = static_cast<unsigned char>(event.bytes[0] & 0x0F);
    const std::uint8_t a = event.bytes[1];
    const std::uint8_t b = event.bytes[2];
    const auto note = [&](snd_seq_event_type_t type) {
        ev.type = type;
        ev.data.note.channel = channel;
        ev.data.note.note = a;
        ev.data.note.velocity = b;
    };
    const auto control = [&](snd_seq_event_type_t type, unsigned param, int value) {
        ev.type = type;
        ev.data.control.channel = channel;
        ev.data.control.param = param;
        ev.data.control.value = value;
    };
    switch (event.bytes[0] & 0xF0) {
    case 0x80:
        note(SND_SEQ_EVENT_NOTEOFF);
        break;
    case 0x90:
        note(SND_SEQ_EVENT_NOTEON);
        break;
    case 0xA0:
        note(SND_SEQ_EVENT_KEYPRESS);
        break;
    case 0xB0:
        control(SND_SEQ_EVENT_CONTROLLER, a, b);
        break;
    case 0xC0:
        control(SND_SEQ_EVENT_PGMCHANGE, 0, a);
        break;
    case 0xD0:
        control(SND_SEQ_EVENT_CHANPRESS, 0, a);
        break;
    case 0xE0:
        // Two 7-bit halves, low one first, moved so that the centre is 0: bytes 0 and 64 give 8192
        // - 8192 = 0, and the range is -8192 to 8191.
        control(SND_SEQ_EVENT_PITCHBEND, 0, ((b << 7) | a) - 8192);
        break;
    default:
        return std::nullopt;
    }
    return ev;
}

// Forgets the sounding notes without ending them, so silence() has to come first if any still
// sound.
void AlsaEventFeed::restart(AlsaSource source)
{
    source_ = source;
    next_ = 0;
    sounding_.clear();
}

void AlsaEventFeed::queueDue(const TimedMidiFile& file, double until, std::uint16_t muted,
                             const Output& output)
{
    // Stops at the first event later than `until`, so the events must be in order of time.
    while (next_ < file.events.size() && file.events[next_].seconds <= until) {
        const TimedMidiEvent& event = file.events[next_];
        // A note-on with velocity 0 is a note-off and passes, so notes begun before the muting
        // still end.
        if ((event.bytes[0] & 0xF0) == 0x90 && event.bytes[2] > 0 &&
            (muted & (1u << (event.bytes[0] & 0x0F))) != 0) {
            ++next_; // a muted channel's note-on is left out
            continue;
        }
        const auto ev = alsaEventFor(event, source_, false);
        // Neither next_ nor sounding_ has moved yet, so the same event is tried again. An event
        // with no ALSA form is not sent but is stepped over.
        if (ev && !output(*ev))
            return; // the pool is full: the rest next time
        sounding_.sent(event);
        ++next_;
    }
}

namespace {

auto directly(AlsaSource source, const AlsaEventFeed::Output& output)
{
    // Holds `output` by reference, so the result must not outlive the call it was made for.
    return [source, &output](const std::array<std::uint8_t, 3>& message) {
        TimedMidiEvent event;
        event.bytes = message;
        event.size = 3;
        if (const auto ev = alsaEventFor(event, source, true))
            static_cast<void>(output(*ev));
    };
}

} // namespace

void AlsaEventFeed::silence(const Output& output)
{
    sounding_.silence(directly(source_, output));
}

void AlsaEventFeed::silenceChannels(std::uint16_t channels, const Output& output)
{
    sounding_.silenceChannels(channels, directly(source_, output));
}

std::vector<AlsaInput> alsaInputsAmong(const std::vector<AlsaPortListing>& ports, int self)
{
    std::vector<AlsaInput> inputs;
    const unsigned wanted = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
    for (const AlsaPortListing& port : ports) {
        if (port.client == SND_SEQ_CLIENT_SYSTEM || port.client == self)
            continue;
        // Both capabilities are required: being writable alone does not allow a subscription.
        if ((port.capabilities & wanted) != wanted || (port.capabilities & SND_SEQ_PORT_CAP_NO_EXPORT) != 0)
            continue;
        inputs.push_back({port.client, port.port, port.clientName + ":" + port.portName});
    }
    return inputs;
}

} // namespace stochord
