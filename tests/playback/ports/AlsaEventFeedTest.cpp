// What the ALSA sequencer is handed while a file plays, without the device:
// each event in the form the sequencer queues it, in the file's order, muted
// note-ons left out, every note ended at the end; and which ports are named
// as destinations.
#include "playback/ports/AlsaEventFeed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stochord {
namespace {

// A MIDI file chunk: four characters of type, the body's length as 32 bits with the high byte
// first, then the body. A body of 6 bytes gets the length 00 00 00 06. The type must have at least
// four characters.
std::string chunk(const char* type, const std::string& body)
{
    std::string bytes(type, 4);
    const auto n = static_cast<std::uint32_t>(body.size());
    bytes += {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
    return bytes + body;
}

// Division 96 at the default 0.5 s a quarter: tick 96 is 0.5 s.
TimedMidiFile fileOf(const std::string& events)
{
    // Format 0, one track, 96 ticks a quarter. The braces keep the zero bytes, which would end a
    // plain string literal.
    const std::string header = chunk("MThd", std::string{0, 0, 0, 1, 0, 96});
    // The end-of-track event is added here with a delta of zero, so callers pass only their own
    // events and the track ends on the tick of the last one.
    const auto read = readTimedMidi(header + chunk("MTrk", events + std::string("\x00\xFF\x2F\x00", 4)));
    EXPECT_TRUE(read.ok) << read.reason;
    return read.file;
}

// An event as one line: when ("q2 1.250000000" on queue 2, or "now"),
// where from and to, and what.
std::string described(const snd_seq_event_t& ev)
{
    std::string when = "now";
    // An event sent directly has no queue time to check. A queued one must carry a real, absolute
    // time, or the seconds printed below would mean something else.
    if (ev.queue != SND_SEQ_QUEUE_DIRECT) {
        EXPECT_EQ(ev.flags & SND_SEQ_TIME_STAMP_MASK, SND_SEQ_TIME_STAMP_REAL);
        EXPECT_EQ(ev.flags & SND_SEQ_TIME_MODE_MASK, SND_SEQ_TIME_MODE_ABS);
        // Rounding up to a full second has to carry into the seconds and not leave a billion
        // nanoseconds here.
        EXPECT_LT(ev.time.time.tv_nsec, 1'000'000'000u);
        char at[48];
        std::snprintf(at, sizeof at, "q%d %u.%09u", ev.queue, ev.time.time.tv_sec, ev.time.time.tv_nsec);
        when = at;
    }
    EXPECT_EQ(ev.dest.client, SND_SEQ_ADDRESS_SUBSCRIBERS) << "to whoever subscribed to our port";
    const std::string from = " port " + std::to_string(ev.source.port) + " ";
    const auto note = [&](const char* what) {
        return when + from + what + " ch" + std::to_string(ev.data.note.channel) + " " +
               std::to_string(ev.data.note.note) + " " + std::to_string(ev.data.note.velocity);
    };
    // The event's data is a union, so the type decides which member may be read. Program change,
    // channel pressure and pitch bend have no controller number; their param is expected to be 0,
    // as in "ch9 0 33".
    const auto control = [&](const char* what) {
        return when + from + what + " ch" + std::to_string(ev.data.control.channel) + " " +
               std::to_string(ev.data.control.param) + " " + std::to_string(ev.data.control.value);
    };
    switch (ev.type) {
    case SND_SEQ_EVENT_NOTEON:
        return note("note-on");
    case SND_SEQ_EVENT_NOTEOFF:
        return note("note-off");
    case SND_SEQ_EVENT_KEYPRESS:
        return note("key pressure");
    case SND_SEQ_EVENT_CONTROLLER:
        return control("controller");
    case SND_SEQ_EVENT_PGMCHANGE:
        return control("program");
    case SND_SEQ_EVENT_CHANPRESS:
        return control("channel pressure");
    case SND_SEQ_EVENT_PITCHBEND:
        return control("pitch bend");
    default:
        return when + from + "type " + std::to_string(ev.type);
    }
}

TEST(AlsaEventFor, EachChannelMessage_IsTheSequencersEventOfItsKind_AtItsTimeOrAtOnce)
{
    // Pitch bend joins two seven-bit halves, low one first, and centres them on zero: 00 40 is 64
    // * 128 = 8192, less 8192 gives 0, and 7F 7F is 16383, which gives 8191. Times go to the
    // nearest nanosecond: 0.9999999996 s is 999999999.6 ns and must become one full second, where
    // cutting off would leave 0.999999999.
    const struct {
        std::vector<std::uint8_t> bytes;
        double seconds;
        bool direct;
        const char* event;
    } cases[] = {
        {{0x90, 60, 100}, 1.25, false, "q5 1.250000000 port 3 note-on ch0 60 100"},
        {{0x8F, 60, 64}, 0, false, "q5 0.000000000 port 3 note-off ch15 60 64"},
        {{0xA2, 61, 30}, 0.5, false, "q5 0.500000000 port 3 key pressure ch2 61 30"},
        {{0xB1, 7, 90}, 2, false, "q5 2.000000000 port 3 controller ch1 7 90"},
        {{0xC9, 33}, 3.000000001, false, "q5 3.000000001 port 3 program ch9 0 33"},
        {{0xD3, 80}, 10.5, false, "q5 10.500000000 port 3 channel pressure ch3 0 80"},
        {{0xE0, 0x00, 0x40}, 1, false, "q5 1.000000000 port 3 pitch bend ch0 0 0"},
        {{0xE0, 0x00, 0x00}, 1, false, "q5 1.000000000 port 3 pitch bend ch0 0 -8192"},
        {{0xE0, 0x7F, 0x7F}, 1, false, "q5 1.000000000 port 3 pitch bend ch0 0 8191"},
        // A time a hair short of a whole second, as tempo maps give, stands at that second.
        {{0x90, 62, 1}, 2.9999999999, false, "q5 3.000000000 port 3 note-on ch0 62 1"},
        {{0x90, 62, 1}, 0.9999999996, false, "q5 1.000000000 port 3 note-on ch0 62 1"},
        {{0x80, 60, 0}, 4, true, "now port 3 note-off ch0 60 0"},
        {{0xB4, 123, 0}, 4, true, "now port 3 controller ch4 123 0"},
    };
    for (const auto& c : cases) {
        TimedMidiEvent event;
        event.seconds = c.seconds;
        event.size = static_cast<std::uint8_t>(c.bytes.size());
        std::copy(c.bytes.begin(), c.bytes.end(), event.bytes.begin());
        const auto ev = alsaEventFor(event, {.port = 3, .queue = 5}, c.direct);
        // The next line reads the optional, so a missing event has to end the test here.
        ASSERT_TRUE(ev.has_value()) << c.event;
        EXPECT_EQ(described(*ev), c.event);
    }
}

class AlsaEventFeedTest : public ::testing::Test {
protected:
    // Stands in for the sequencer. With no room left it answers false and records nothing, so the
    // feed must keep that event and offer it again on a later call.
    AlsaEventFeed::Output output()
    {
        return [this](const snd_seq_event_t& ev) {
            if (room_ == 0)
                return false;
            --room_;
            sent_.push_back(described(ev));
            return true;
        };
    }
    // Hands over what was sent and empties the list, so each check sees only what came since the
    // last one.
    std::vector<std::string> taken() { return std::exchange(sent_, {}); }

    std::size_t room_ = std::size_t(-1); // events the sequencer's pool still takes
    std::vector<std::string> sent_;
};

// Channel 1 holds a note over the whole piece; channel 10 a drum at each
// half second; channel 2 a program change and a note that starts late.
TEST_F(AlsaEventFeedTest, EventsGoInTheFilesOrder_AsTheyFallDue_AndNoneIsLostWhenThePoolIsFull)
{
    // A delta of 0x30 is 48 ticks, a quarter of a second. The drum 36 ends at 0.25 s, drum 38 and
    // the late note start at 0.5 s, drum 38 ends at 0.75 s, and both held notes end at 1 s.
    const TimedMidiFile file =
        fileOf(std::string("\x00\x90\x3C\x64", 4) + std::string("\x00\x99\x24\x50", 4) +
               std::string("\x00\xC1\x21", 3) + std::string("\x30\x89\x24\x00", 4) +
               std::string("\x30\x99\x26\x50", 4) + std::string("\x00\x91\x30\x40", 4) +
               std::string("\x30\x89\x26\x00", 4) + std::string("\x30\x80\x3C\x00", 4) +
               std::string("\x00\x81\x30\x00", 4));
    AlsaEventFeed feed;
    feed.restart({.port = 1, .queue = 2});

    // An event exactly at the limit is due, as the note-off at 0.25 shows. Five events are due by
    // 1.0; with room for 2, then 1, then plenty, the same limit is asked for three times and they
    // arrive as 2, 1 and 2, with none repeated.
    const struct {
        double until;
        std::size_t room;
        std::vector<std::string> sent;
    } steps[] = {
        {-0.1, 99, {}},
        {0.25,
         99,
         {"q2 0.000000000 port 1 note-on ch0 60 100", "q2 0.000000000 port 1 note-on ch9 36 80",
          "q2 0.000000000 port 1 program ch1 0 33", "q2 0.250000000 port 1 note-off ch9 36 0"}},
        {1.0, 2, {"q2 0.500000000 port 1 note-on ch9 38 80", "q2 0.500000000 port 1 note-on ch1 48 64"}},
        {1.0, 1, {"q2 0.750000000 port 1 note-off ch9 38 0"}},
        {1.0, 99, {"q2 1.000000000 port 1 note-off ch0 60 0", "q2 1.000000000 port 1 note-off ch1 48 0"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.until);
        EXPECT_FALSE(feed.allQueued(file));
        room_ = step.room;
        feed.queueDue(file, step.until, 0, output());
        EXPECT_EQ(taken(), step.sent);
    }
    EXPECT_TRUE(feed.allQueued(file));

    // Everything queued ended itself: only All Notes Off on the channels used.
    feed.silence(output());
    EXPECT_EQ(taken(),
              (std::vector<std::string>{"now port 1 controller ch0 123 0", "now port 1 controller ch1 123 0",
                                        "now port 1 controller ch9 123 0"}));
}

TEST_F(AlsaEventFeedTest, StoppedMidway_EveryNoteQueuedAndNotEnded_GetsItsNoteOff_AMutedChannelAtOnce)
{
    // A delta of 0x60 is half a second. Key 60 on channel 1 starts twice at 0 and ends at 0.5 s
    // and 1 s; key 64 on channel 3 has no note-off in the file, so only the feed can end it.
    const TimedMidiFile file =
        fileOf(std::string("\x00\x90\x3C\x64", 4) + std::string("\x00\x90\x3C\x50", 4) +
               std::string("\x00\x99\x24\x50", 4) + std::string("\x00\x92\x40\x50", 4) +
               std::string("\x60\x80\x3C\x00", 4) + std::string("\x00\x99\x26\x50", 4) +
               std::string("\x00\x92\x43\x50", 4) + std::string("\x60\x80\x3C\x00", 4));
    AlsaEventFeed feed;
    feed.restart({.port = 1, .queue = 2});

    // Channel 10 muted from the start: its note-ons are left out.
    feed.queueDue(file, 0.1, 1u << 9, output());
    EXPECT_EQ(taken(), (std::vector<std::string>{"q2 0.000000000 port 1 note-on ch0 60 100",
                                                 "q2 0.000000000 port 1 note-on ch0 60 80",
                                                 "q2 0.000000000 port 1 note-on ch2 64 80"}));
    // Channel 3 muted while it sounds: its note ends now, the next is left out.
    feed.silenceChannels(1u << 2, output());
    // Only the channel in the mask is touched: the two notes on channel 1 go on sounding.
    EXPECT_EQ(taken(),
              (std::vector<std::string>{"now port 1 note-off ch2 64 0", "now port 1 controller ch2 123 0"}));
    feed.queueDue(file, 0.6, (1u << 9) | (1u << 2), output());
    // Three events are due at 0.5 s, but two are note-ons of muted channels, so just the note-off
    // remains.
    EXPECT_EQ(taken(), (std::vector<std::string>{"q2 0.500000000 port 1 note-off ch0 60 0"}));

    // Stop: key 60 is on twice and was ended once.
    feed.silence(output());
    // All Notes Off goes to channel 3 again although it was silenced before, but not to channel
    // 10, whose note-ons were all left out and which therefore was never used.
    EXPECT_EQ(taken(),
              (std::vector<std::string>{"now port 1 note-off ch0 60 0", "now port 1 controller ch0 123 0",
                                        "now port 1 controller ch2 123 0"}));

    // A new piece from the start: nothing of the last one sounds.
    feed.restart({.port = 4, .queue = 7});
    // A restart must forget both the sounding notes and the channels used, or the new port would
    // get messages for the old piece.
    feed.silence(output());
    EXPECT_EQ(taken(), std::vector<std::string>{});
    feed.queueDue(file, 0, 0, output());
    // The four note-ons at time 0, now with no channel muted, so channel 10 counts too. The file
    // is read from its beginning again.
    EXPECT_EQ(taken().size(), 4u);
}

TEST(AlsaInputsAmong, NamesEachPortOthersMayWriteTo_AsClientColonPort)
{
    // Both bits are needed: the "no subscription" port can be written to but not subscribed to,
    // and is left out.
    constexpr unsigned kWritable = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
    // The system client's ports and the one marked as not exported are left out although they have
    // both bits. So is client 130, which is passed below as our own.
    const std::vector<AlsaPortListing> ports = {
        {SND_SEQ_CLIENT_SYSTEM, 0, "System", "Timer", kWritable | SND_SEQ_PORT_CAP_READ},
        {SND_SEQ_CLIENT_SYSTEM, 1, "System", "Announce", kWritable},
        {14, 0, "Midi Through", "Midi Through Port-0",
         kWritable | SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ},
        {128, 0, "FLUID Synth (4242)", "Synth input port (4242:0)", kWritable},
        {128, 1, "FLUID Synth (4242)", "read only", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ},
        {129, 0, "Keyboard", "no subscription", SND_SEQ_PORT_CAP_WRITE},
        {129, 1, "Keyboard", "hidden", kWritable | SND_SEQ_PORT_CAP_NO_EXPORT},
        {130, 0, "Stochord", "Stochord", kWritable | SND_SEQ_PORT_CAP_READ},
        {131, 3, "Synth: with a colon", "port: 3", kWritable},
    };
    std::vector<std::string> names;
    for (const AlsaInput& input : alsaInputsAmong(ports, 130))
        names.push_back(std::to_string(input.client) + "." + std::to_string(input.port) + " " + input.name);
    // Client and port names may hold colons themselves, as the last one does, so a joined name
    // cannot be split reliably at its first colon.
    EXPECT_EQ(names, (std::vector<std::string>{"14.0 Midi Through:Midi Through Port-0",
                                               "128.0 FLUID Synth (4242):Synth input port (4242:0)",
                                               "131.3 Synth: with a colon:port: 3"}));
}

} // namespace
} // namespace stochord
