/*
 * Pins down, byte by byte, what MidiWriter sends to a stream. Simple cases go through written(),
 * which runs a callback on a fresh writer and returns the output; tables of values are compared as
 * hex so that a mismatch can be read. The chunk tests drive the writer directly through
 * beginTrackChunk, the events and endTrackChunk, and look at its count and its bad state. Custom
 * stream buffers stand in for a full device and for a pipe, to cover refused bytes and streams
 * without a position.
 */
#include "generator/MidiWriter.h"

#include "tests/generator/MidiBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <streambuf>

namespace stochord {
namespace {

using test::bytes;
using test::hex;
using test::text;

// Fails the calling test if the writer went bad, but still returns the bytes so that the
// comparison also reports.
std::string written(const std::function<void(MidiWriter&)>& write)
{
    std::ostringstream out;
    MidiWriter writer(out);
    write(writer);
    EXPECT_FALSE(writer.bad());
    return out.str();
}

struct Case {
    std::uint32_t value;
    std::string expected;
};

// The values sit on both sides of the steps to two and three bytes: 127 fits in seven bits, 128
// needs a second byte, 16384 a third. 240 is 1 * 128 + 112, hence 81 70. The last value is the
// largest that four bytes can hold.
TEST(MidiWriter, WriteVarLen_EncodesTheWorkedValues)
{
    const Case cases[] = {
        {0, bytes({0x00})},
        {127, bytes({0x7F})},
        {128, bytes({0x81, 0x00})},
        {240, bytes({0x81, 0x70})},
        {480, bytes({0x83, 0x60})},
        {16383, bytes({0xFF, 0x7F})},
        {16384, bytes({0x81, 0x80, 0x00})},
        {47424960, bytes({0x96, 0xCE, 0xCB, 0x40})}, // 998 measures of 99/1
        {268435455, bytes({0xFF, 0xFF, 0xFF, 0x7F})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hex(written([&](MidiWriter& w) { w.writeVarLen(c.value); })), hex(c.expected)) << c.value;
}

// Four groups of seven bits hold at most 2^28 - 1, so the largest 32-bit value is expected to come
// out as that maximum.
TEST(MidiWriter, WriteVarLen_NeverWritesMoreThanFourBytes)
{
    EXPECT_EQ(hex(written([](MidiWriter& w) { w.writeVarLen(0xFFFFFFFF); })), "FF FF FF 7F");
}

TEST(MidiWriter, WriteBigEndian_WritesExactlyTheWidth)
{
    struct WidthCase {
        std::uint32_t value;
        unsigned width;
        std::string expected;
    };
    const WidthCase cases[] = {
        {6, 4, bytes({0x00, 0x00, 0x00, 0x06})},
        {0x90, 2, bytes({0x00, 0x90})},
        {0xFF2F00, 3, bytes({0xFF, 0x2F, 0x00})},
        {0, 4, bytes({0x00, 0x00, 0x00, 0x00})},
        {0x12345678, 4, bytes({0x12, 0x34, 0x56, 0x78})},
        {0x1234, 1, bytes({0x34})}, // a value too wide keeps its low bytes
    };
    for (const auto& c : cases)
        EXPECT_EQ(hex(written([&](MidiWriter& w) { w.writeBigEndian(c.value, c.width); })), hex(c.expected))
            << c.value << " in " << c.width;
}

// The payload is 60000000 / bpm in three bytes: 120 gives 500000 = 07 A1 20. At 4 bpm it is
// 15000000, still under the limit of 16777215; 3 bpm would need 20000000, so 4 is the slowest
// whole tempo.
TEST(MidiWriter, WriteTempoEvent_WritesMicrosecondsPerQuarter)
{
    const Case cases[] = {
        {120, bytes({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20})},
        {10, bytes({0x00, 0xFF, 0x51, 0x03, 0x5B, 0x8D, 0x80})},
        {400, bytes({0x00, 0xFF, 0x51, 0x03, 0x02, 0x49, 0xF0})},
        {333, bytes({0x00, 0xFF, 0x51, 0x03, 0x02, 0xBF, 0xD4})}, // 180180.18 truncated
        {70, bytes({0x00, 0xFF, 0x51, 0x03, 0x0D, 0x14, 0x36})},  // 857142.86 truncated, not rounded up
        {4, bytes({0x00, 0xFF, 0x51, 0x03, 0xE4, 0xE1, 0xC0})},
        {0, bytes({0x00, 0xFF, 0x51, 0x03, 0xE4, 0xE1, 0xC0})}, // no division by zero: as 4
    };
    for (const auto& c : cases)
        EXPECT_EQ(hex(written([&](MidiWriter& w) { w.writeTempoEvent(0, c.value); })), hex(c.expected))
            << c.value << " bpm";
    // A delta of 720 takes two bytes, as 5 * 128 + 80.
    EXPECT_EQ(hex(written([](MidiWriter& w) { w.writeTempoEvent(720, 120); })), "85 50 FF 51 03 07 A1 20");
}

// The four data bytes are the numerator, the denominator as a power of two, the MIDI clocks in one
// beat (96 / denominator) and the thirty-seconds in a quarter. 6/8 gives 06, 03, 96 / 8 = 0C and
// 08.
TEST(MidiWriter, WriteTimeSignatureEvent_WritesPowerClocksAndThirtySeconds)
{
    struct MetreCase {
        unsigned numerator;
        unsigned denominator;
        std::string expected;
    };
    const MetreCase cases[] = {
        {4, 4, bytes({0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08})},
        {6, 8, bytes({0x00, 0xFF, 0x58, 0x04, 0x06, 0x03, 0x0C, 0x08})},
        {3, 2, bytes({0x00, 0xFF, 0x58, 0x04, 0x03, 0x01, 0x30, 0x08})},
        {7, 32, bytes({0x00, 0xFF, 0x58, 0x04, 0x07, 0x05, 0x03, 0x08})},
        {1, 1, bytes({0x00, 0xFF, 0x58, 0x04, 0x01, 0x00, 0x60, 0x08})},
        {99, 16, bytes({0x00, 0xFF, 0x58, 0x04, 0x63, 0x04, 0x06, 0x08})},
        // Values no time signature can carry come out as the nearest ones it can.
        {0, 0, bytes({0x00, 0xFF, 0x58, 0x04, 0x01, 0x00, 0x60, 0x08})},
        {200, 3, bytes({0x00, 0xFF, 0x58, 0x04, 0x7F, 0x01, 0x30, 0x08})},
        {4, 64, bytes({0x00, 0xFF, 0x58, 0x04, 0x04, 0x05, 0x03, 0x08})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            hex(written([&](MidiWriter& w) { w.writeTimeSignatureEvent(0, c.numerator, c.denominator); })),
            hex(c.expected))
            << c.numerator << "/" << c.denominator;
}

// The length is itself variable-length: 200 is 1 * 128 + 72, so it takes the two bytes 81 48.
TEST(MidiWriter, WriteTextEvent_CarriesTheLengthAndTheText)
{
    EXPECT_EQ(hex(written([](MidiWriter& w) { w.writeTextEvent(3, "Empty Track"); })),
              hex(bytes({0x00, 0xFF, 0x03, 0x0B}) + "Empty Track"));
    EXPECT_EQ(hex(written([](MidiWriter& w) { w.writeTextEvent(3, ""); })), "00 FF 03 00");
    const std::string long200(200, 'x');
    EXPECT_EQ(written([&](MidiWriter& w) { w.writeTextEvent(1, long200); }),
              bytes({0x00, 0xFF, 0x01, 0x81, 0x48}) + long200);
}

TEST(MidiWriter, TrackChunk_PatchesTheLengthOfItsEventsOnly)
{
    std::ostringstream out;
    MidiWriter writer(out);

    writer.writeText("MThd");
    writer.beginTrackChunk();
    writer.writeBigEndian(0x00FF2F00, 4);
    // The count covers the events of the chunk alone, without MThd before it or the chunk's own
    // tag and length.
    EXPECT_EQ(writer.byteCount(), 4u);
    writer.endTrackChunk();
    writer.writeByte(0x42); // lands after the chunk, not over the length

    EXPECT_FALSE(writer.bad());
    EXPECT_EQ(hex(out.str()),
              hex(text("MThd") + "MTrk" + bytes({0x00, 0x00, 0x00, 0x04, 0x00, 0xFF, 0x2F, 0x00, 0x42})));
}

// The sizes add up to 15 + 7 + 9 + 3 = 34 = 0x22, and the output has 8 more for tag and length.
// The metre takes 9 because its delta of 720 needs two bytes.
TEST(MidiWriter, TrackChunk_LengthCountsEveryWriter)
{
    std::ostringstream out;
    MidiWriter writer(out);

    writer.beginTrackChunk();
    writer.writeTextEvent(3, "Empty Track");   // 15
    writer.writeTempoEvent(0, 120);            // 7
    writer.writeTimeSignatureEvent(720, 3, 4); // 9
    writer.writeVarLen(16384);                 // 3
    writer.endTrackChunk();

    EXPECT_EQ(hex(out.str().substr(4, 4)), "00 00 00 22");
    EXPECT_EQ(out.str().size(), 8u + 0x22u);
}

// Takes `room` bytes, then refuses every further one.
class RefusingBuffer : public std::streambuf {
public:
    explicit RefusingBuffer(std::size_t room) : room_(room) {}
    std::string taken;

protected:
    // No put area is ever set, so the stream buffer calls this for each byte, batches included.
    int_type overflow(int_type ch) override
    {
        if (taken.size() >= room_)
            return traits_type::eof();
        taken += traits_type::to_char_type(ch);
        return ch;
    }
    // Answers with the byte count whatever is asked, so that tellp() succeeds and the stream
    // passes for one with a position.
    pos_type seekoff(off_type, std::ios_base::seekdir, std::ios_base::openmode) override
    {
        return pos_type(static_cast<off_type>(taken.size()));
    }

private:
    std::size_t room_;
};

// The two events take 7 + 8 = 15 bytes, and all are counted although the buffer has room for only
// two of them after the 8 bytes of tag and length.
TEST(MidiWriter, RefusedBytes_AreStillCountedAndLeaveTheStreamBad)
{
    RefusingBuffer buffer(10);
    std::ostream out(&buffer);
    MidiWriter writer(out);

    writer.beginTrackChunk(); // "MTrk" taken; the chunk is held until its end
    writer.writeTempoEvent(0, 120);
    writer.writeTimeSignatureEvent(0, 4, 4);
    const std::uint32_t countBeforeEnd = writer.byteCount();
    writer.endTrackChunk(); // its length and first two bytes taken, then refused

    EXPECT_EQ(countBeforeEnd, 15u);
    EXPECT_TRUE(writer.bad());
    EXPECT_TRUE(out.bad());
    EXPECT_EQ(hex(buffer.taken), hex(text("MTrk") + bytes({0x00, 0x00, 0x00, 0x0F, 0x00, 0xFF})));
}

// No chunk is open here, so the writer can go bad in the middle of a batch without waiting for
// endTrackChunk. The count must be 1 + 6 + 1 = 8 in each case, whatever the buffer took.
TEST(MidiWriter, WriteBytes_GoInOrderAndAreCountedAlsoWhenRefused)
{
    const std::uint8_t notes[] = {0x3C, 0x40, 0x1E, 0x3C, 0x00, 0x00};
    struct BatchCase {
        const char* name;
        std::size_t room;
        std::string taken;
        bool bad;
    };
    const BatchCase cases[] = {
        {"room for all", 100, bytes({0x42, 0x3C, 0x40, 0x1E, 0x3C, 0x00, 0x00, 0x43}), false},
        {"refused in the batch", 4, bytes({0x42, 0x3C, 0x40, 0x1E}), true},
        {"refused at the byte before", 0, "", true},
    };
    for (const auto& c : cases) {
        RefusingBuffer buffer(c.room);
        std::ostream out(&buffer);
        MidiWriter writer(out);

        writer.writeByte(0x42);
        writer.writeBytes(notes, sizeof notes);
        writer.writeByte(0x43);

        EXPECT_EQ(writer.byteCount(), 8u) << c.name;
        EXPECT_EQ(writer.bad(), c.bad) << c.name;
        EXPECT_EQ(hex(buffer.taken), hex(c.taken)) << c.name;
    }
}

// Stores everything like a plain string buffer, but reports no position, so tellp() returns -1 as
// it does on a pipe.
class UnseekableBuffer : public std::stringbuf {
protected:
    pos_type seekoff(off_type, std::ios_base::seekdir, std::ios_base::openmode) override
    {
        return pos_type(off_type(-1));
    }
};

// A pipe cannot be positioned: each chunk is held until its length is known
// and then written whole, giving the same bytes as on a seekable stream.
TEST(MidiWriter, TrackChunks_OnAnUnseekableStream_AreHeldAndWrittenWhole)
{
    const auto write = [](MidiWriter& writer) {
        writer.writeText("MThd");
        writer.beginTrackChunk();
        writer.writeTextEvent(3, "Bass");
        const std::uint8_t note[] = {0x00, 0x90, 0x3C, 0x50, 0x1E, 0x3C, 0x00};
        writer.writeBytes(note, sizeof note);
        writer.writeBigEndian(0x00FF2F00, 4);
        writer.endTrackChunk();
        // A second chunk shows that the held bytes and the length start afresh: its length is 4,
        // not 23.
        writer.beginTrackChunk();
        writer.writeBigEndian(0x00FF2F00, 4);
        writer.endTrackChunk();
    };
    UnseekableBuffer buffer;
    std::ostream out(&buffer);
    MidiWriter writer(out);
    write(writer);

    EXPECT_FALSE(writer.bad());
    EXPECT_EQ(hex(buffer.str()), hex(written(write)));
    // The 19 is 8 bytes of name event, 7 of note and 4 of end of track.
    EXPECT_EQ(hex(buffer.str()),
              hex(text("MThd") + "MTrk" + bytes({0, 0, 0, 19, 0x00, 0xFF, 0x03, 0x04}) + "Bass" +
                  bytes({0x00, 0x90, 0x3C, 0x50, 0x1E, 0x3C, 0x00}) + bytes({0x00, 0xFF, 0x2F, 0x00}) +
                  "MTrk" + bytes({0, 0, 0, 4, 0x00, 0xFF, 0x2F, 0x00})));
}

// A chunk past what is held is written on with a zero length that the end
// fills in, where the stream can be positioned: the same bytes either way.
TEST(MidiWriter, AChunkLargerThanIsHeld_GivesTheSameBytesOnBothKindsOfStream)
{
    // Goes over the limit by 1000 bytes and arrives in pieces of at most 4096, the last one cut to
    // what remains.
    const std::string events(MidiWriter::kHoldLimit + 1000, '\x11');
    const auto write = [&events](MidiWriter& writer) {
        writer.beginTrackChunk();
        for (std::size_t at = 0; at < events.size(); at += 4096) {
            const std::size_t size = std::min<std::size_t>(4096, events.size() - at);
            writer.writeBytes(reinterpret_cast<const std::uint8_t*>(events.data() + at), size);
        }
        writer.endTrackChunk();
    };
    std::stringstream seekable;
    MidiWriter onSeekable(seekable);
    write(onSeekable);
    UnseekableBuffer buffer;
    std::ostream unseekable(&buffer);
    MidiWriter onUnseekable(unseekable);
    write(onUnseekable);

    EXPECT_FALSE(onSeekable.bad());
    EXPECT_FALSE(onUnseekable.bad());
    const std::uint32_t length = static_cast<std::uint32_t>(events.size());
    const std::string expected =
        "MTrk" +
        bytes({static_cast<std::uint8_t>(length >> 24), static_cast<std::uint8_t>(length >> 16),
               static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)}) +
        events;
    // EXPECT_TRUE keeps a mismatch from printing the whole chunk; the first 12 bytes show the tag,
    // the length and four event bytes.
    EXPECT_TRUE(seekable.str() == expected) << "seekable: " << hex(seekable.str().substr(0, 12));
    EXPECT_TRUE(buffer.str() == expected) << "unseekable: " << hex(buffer.str().substr(0, 12));
}

// Refused while a chunk is held: counted, and bad once the chunk goes out.
TEST(MidiWriter, AHeldChunkThatIsRefused_LeavesTheWriterBad)
{
    // Has no position and room for 6 bytes: the tag and half of the length.
    class UnseekableRefusing : public RefusingBuffer {
    public:
        UnseekableRefusing() : RefusingBuffer(6) {}

    protected:
        pos_type seekoff(off_type, std::ios_base::seekdir, std::ios_base::openmode) override
        {
            return pos_type(off_type(-1));
        }
    };
    UnseekableRefusing buffer;
    std::ostream out(&buffer);
    MidiWriter writer(out);

    writer.beginTrackChunk();
    writer.writeBigEndian(0x00FF2F00, 4);
    EXPECT_EQ(writer.byteCount(), 4u);
    EXPECT_FALSE(writer.bad()); // nothing has reached the stream yet
    writer.endTrackChunk();

    EXPECT_TRUE(writer.bad());
    EXPECT_EQ(hex(buffer.taken), hex(text("MTrk") + bytes({0x00, 0x00})));
}

} // namespace
} // namespace stochord
