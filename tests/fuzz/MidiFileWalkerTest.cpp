/*
 * Small MIDI files are put together from byte strings, and the walker's report on each is compared
 * with the expected one. The shared header and end-of-track event are joined to a test's own
 * events by track(), which works out the chunk length, so a case breaks only what it means to
 * break.
 */
#include "MidiFileWalker.h"

#include <gtest/gtest.h>

#include <string>

namespace stochord::fuzz {
namespace {

using namespace std::string_literals;

// Format 1, one track, 0x78 = 120 ticks a quarter. The s suffix keeps the zero bytes, at which a
// plain literal would be cut off.
const std::string kHeader = "MThd\0\0\0\x06\0\x01\0\x01\0\x78"s;

std::string track(const std::string& events)
{
    const auto size = static_cast<unsigned>(events.size());
    std::string chunk = "MTrk";
    // The length goes out high byte first: 11 bytes of events give 00 00 00 0B.
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk += static_cast<char>((size >> shift) & 0xFF);
    return chunk + events;
}

const std::string kEnd = "\0\xFF\x2F\0"s;

// The walker must catch what a broken writer would get wrong; each case is a
// file of one track that differs from a sound one in one place.
TEST(MidiFileWalker, FindsTheFaultOfEachBrokenFile)
{
    struct Case {
        const char* name;
        std::string file;
        std::string problem; // how the report starts; empty for a sound file
    };
    const std::string notes = "\0\x90\x3C\x50\x1E\x3C\0"s; // a note, then its end on running status
    // notes and kEnd make 7 + 4 = 11 bytes, and index 7 of a chunk is the low byte of its length,
    // so 0x0A and 0x0C are one short and one long. One short leaves the end-of-track event's own
    // length byte outside the chunk.
    const Case cases[] = {
        {"a sound file", kHeader + track(notes + kEnd), ""},
        {"text and program change", kHeader + track("\0\xFF\x03\x02hi\0\xC0\x05"s + kEnd), ""},
        {"no header", track(kEnd), "no header chunk"},
        {"a chunk length one short", kHeader + track(notes + kEnd).replace(7, 1, "\x0A"),
         "an event runs past"},
        {"a chunk length one long", kHeader + track(notes + kEnd).replace(7, 1, "\x0C"),
         "track chunk 0 is longer"},
        {"no end of track", kHeader + track(notes), "a track chunk without an end-of-track event"},
        {"events after the end", kHeader + track(kEnd + notes), "events after the end of the track"},
        {"a data byte of 128", kHeader + track("\0\x90\x3C\xD0\x1E\x3C\0"s + kEnd), "a data byte of 128"},
        {"a length in a data byte's place", kHeader + track("\0\x90\x3C\x50\x1E\x3C\x80\0"s + kEnd),
         "a data byte of 128"},
        {"running status after a meta event", kHeader + track("\0\xFF\x01\0\0\x3C\x50"s + kEnd),
         "a data byte where a status byte is wanted"},
        {"a meta event past the chunk", kHeader + track("\0\xFF\x01\x7F"s + kEnd), "a meta event runs past"},
        {"a delta of five bytes", kHeader + track("\xFF\xFF\xFF\xFF\x7F\xFF\x2F\0"s),
         "a variable-length quantity of more than four bytes"},
        {"a second chunk missing", "MThd\0\0\0\x06\0\x01\0\x02\0\x78"s + track(kEnd),
         "track chunk 1 is missing"},
        {"bytes after the last chunk", kHeader + track(kEnd) + "\0"s, "bytes after the last track chunk"},
    };
    for (const auto& c : cases) {
        const MidiFileWalker walker(c.file);
        // Only the start is compared, since the walker appends the byte offset to its reports.
        EXPECT_EQ(walker.problem().substr(0, c.problem.size()), c.problem)
            << c.name << ": " << walker.problem();
        // An empty expected text is a prefix of any report, so a sound file needs this second
        // check.
        EXPECT_EQ(walker.problem().empty(), c.problem.empty()) << c.name << ": " << walker.problem();
    }
}

TEST(MidiFileWalker, CountsNoteOnsAndReadsTheHeader)
{
    // Two notes, each with a velocity 0 message as its end, make four note-ons, three of them on
    // running status. The temporary string is gone after this statement, but the accessors read
    // only what the constructor stored.
    const MidiFileWalker walker(kHeader + track("\0\x90\x3C\x50\x1E\x3C\0\0\x3E\x50\x0F\x3E\0"s + kEnd));

    EXPECT_EQ(walker.problem(), "");
    EXPECT_EQ(walker.format(), 1u);
    EXPECT_EQ(walker.trackCount(), 1u);
    EXPECT_EQ(walker.division(), 120u);
    EXPECT_EQ(walker.noteOns(), 4u);
}

} // namespace
} // namespace stochord::fuzz
