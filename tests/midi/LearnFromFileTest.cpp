/*
 * Checks learning a song from MIDI data given as a file, a stream or bytes in memory: what is
 * accepted, the exact wording of each refusal, and the size limit shared by all three readers. The
 * input is built from small SMF helpers, with an endless stream buffer and a padded file of exact
 * size for the limit. The last test covers how a list of messages is shortened for display.
 */
#include "midi/LearnFromFile.h"

#include "midi/SmfReader.h"

#include "tests/midi/SmfBytes.h"
#include "tests/support/core/FileBytes.h"
#include "tests/support/core/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <streambuf>

#include <sys/stat.h>

namespace stochord {
namespace {

// Zero bytes for as long as anyone reads.
class EndlessZeros : public std::streambuf {
protected:
    // Called whenever the buffer runs out. It offers the same block again and never returns end of
    // file, so only the reader's own limit can stop the reading.
    int_type underflow() override
    {
        setg(block_.data(), block_.data(), block_.data() + block_.size());
        return traits_type::to_int_type(block_[0]);
    }

private:
    std::array<char, 4096> block_{};
};

TEST(LearnFromFile, ReadsFilesAndStreamsAndSaysWhyNot)
{
    test::ScratchDirectory dir;
    // Two overlapping notes: 60 starts at tick 0, 62 at tick 96, and both end at tick 192. The
    // second note-on and the second note-off leave out the status byte, relying on running status.
    const std::string tune =
        test::smfHeader(0, 1, 96) +
        test::trackChunk(test::bytes({0, 0x90, 60, 64, 96, 62, 64, 96, 0x80, 60, 0, 0, 62, 0}) +
                         test::endOfTrack());
    test::writeBytes(dir / "tune.mid", tune);
    std::filesystem::create_directory(dir / "folder.mid");

    EXPECT_TRUE(learnSongFromFile(dir / "tune.mid").ok);
    EXPECT_EQ(learnSongFromFile(dir / "missing.mid").reason,
              "File cannot be opened: No such file or directory");
    EXPECT_EQ(learnSongFromFile(dir / "folder.mid").reason,
              "File cannot be opened: it is not a regular file");
    ASSERT_EQ(::mkfifo((dir / "pipe.mid").c_str(), 0600), 0);
    EXPECT_EQ(learnSongFromFile(dir / "pipe.mid").reason, "File cannot be opened: it is not a regular file");
    EXPECT_EQ(learnSongFromFile("/dev/zero").reason, "File cannot be opened: it is not a regular file");
    // Grows the file to one byte past the limit without writing 64 MB from memory. This must come
    // after the successful read above, as it spoils the file; the stream below uses the copy in
    // `tune`.
    std::filesystem::resize_file(dir / "tune.mid", kMaxSmfBytes + 1);
    EXPECT_EQ(learnSongFromFile(dir / "tune.mid").reason, "The MIDI file is larger than 64 MB");

    std::istringstream in(tune);
    const LearnedSong fromStream = learnSongFromStream(in);
    ASSERT_TRUE(fromStream.ok) << fromStream.reason;
    EXPECT_EQ(fromStream.tracks.at(0).noteTable.count(), 1u);
    // A stream that never ends is refused once it passes the bound, not read for ever.
    EndlessZeros zeros;
    std::istream endless(&zeros);
    EXPECT_EQ(learnSongFromStream(endless).reason, "The MIDI file is larger than 64 MB");
}

// A playable MIDI file of exactly `size` bytes: one note, then a text event
// that pads the track to the size.
std::string midiFileOfSize(std::size_t size)
{
    const std::string note = test::bytes({0, 0x90, 60, 64, 96, 0x80, 60, 0});
    // In order: the header chunk, the track chunk's own header, the note, the text event's delta
    // time and two type bytes, its length, and the end of track. `size` must be at least this sum,
    // or the subtraction below wraps round.
    const std::size_t fixed = 14 + 8 + note.size() + 3 + 4 + test::endOfTrack().size();
    // A variable-length number carries 7 bits a byte, so four bytes cover 2,097,152 to
    // 268,435,455; padding for a 64 MiB file, about 67 million, lies inside.
    const std::string padding(size - fixed, 'x'); // four bytes of length for every size tested
    std::string file = test::smfHeader(0, 1, 96) +
                       test::trackChunk(note + test::bytes({0, 0xFF, 0x01}) +
                                        test::varLen(static_cast<std::uint32_t>(padding.size())) + padding +
                                        test::endOfTrack());
    // Catches a size for which the assumed four length bytes do not hold.
    EXPECT_EQ(file.size(), size);
    return file;
}

// The bound is 64 MiB inclusive in every reader: at it a file is read, one byte past it is refused.
TEST(LearnFromFile, EveryReaderTakesExactly64MiBAndNotAByteMore)
{
    // 67,108,864 bytes; the loop tries this size and 67,108,865.
    constexpr std::size_t limit = 64u * 1024 * 1024;
    test::ScratchDirectory dir;
    for (const std::size_t size : {limit, limit + 1}) {
        SCOPED_TRACE(size);
        const bool fits = size == limit;
        const std::string file = midiFileOfSize(size);

        const SmfReadResult read = readSmf(file);
        EXPECT_EQ(read.ok, fits) << read.reason;

        std::istringstream in(file);
        const LearnedSong fromStream = learnSongFromStream(in);
        EXPECT_EQ(fromStream.ok, fits) << fromStream.reason;

        test::writeBytes(dir / "big.mid", file);
        const LearnedSong fromFile = learnSongFromFile(dir / "big.mid");
        EXPECT_EQ(fromFile.ok, fits) << fromFile.reason;
        if (!fits) {
            EXPECT_EQ(fromStream.reason, "The MIDI file is larger than 64 MB");
            EXPECT_EQ(fromFile.reason, "The MIDI file is larger than 64 MB");
            // Searched for the phrase only, where the two learning functions must give the exact
            // sentence.
            EXPECT_NE(read.reason.find("larger than 64 MB"), std::string::npos) << read.reason;
        }
    }
}

// Up to twelve lines are shown in full. Beyond that the first eleven stay and the twelfth counts
// the rest: for 40 lines, 40 - 11 = 29 more.
TEST(LearnFromFile, TheReportShowsAtMostTwelveLines)
{
    const auto lines = [](std::size_t n) {
        std::vector<std::string> out;
        for (std::size_t i = 1; i <= n; ++i)
            out.push_back("line " + std::to_string(i));
        return out;
    };
    EXPECT_EQ(learnReport({}), "");
    EXPECT_EQ(learnReport(lines(2)), "line 1\nline 2");
    const std::string twelve = learnReport(lines(12));
    // Eleven line breaks for twelve lines, so there is none after the last.
    EXPECT_EQ(std::count(twelve.begin(), twelve.end(), '\n'), 11);
    EXPECT_TRUE(twelve.ends_with("line 12"));
    const std::string many = learnReport(lines(40));
    EXPECT_EQ(std::count(many.begin(), many.end(), '\n'), 11);
    EXPECT_TRUE(many.ends_with("line 11\n... and 29 more"));
}

} // namespace
} // namespace stochord
