#include "generator/SongWriter.h"
#include "take/NoteRaster.h"
#include "take/PngEncoder.h"
#include "take/RollPicture.h"
#include "take/TinyFont.h"
#include "tests/take/RandomSongs.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <tuple>

namespace stochord {
namespace {

using NoteKey = std::tuple<int, int, std::uint32_t, std::uint32_t>; // track, key, tick, ticks

TEST(RollPicture, SvgHasOneRectPerNoteWithItsTrackKeyTickAndLength)
{
    for (const SongMode mode : {SongMode::ModeRandom, SongMode::ModeConditional}) {
        for (std::uint32_t seed = 1; seed <= 10; ++seed) {
            const SongState song = test::randomSong(mode, seed);
            const TakeReadResult read = readTake(firstGenerateMidi(song, 0));
            ASSERT_TRUE(read.ok);
            std::multiset<NoteKey> expected;
            for (std::size_t t = 0; t < read.take.tracks.size(); ++t) {
                for (const TakeNote& note : read.take.tracks[t].notes)
                    expected.insert({int(t) + 1, note.key, note.startTick, note.lengthTicks});
            }

            const std::string svg = RollPicture(song, read.take).svg();
            const std::regex rect(
                R"re(<rect data-track="(\d+)" data-key="(\d+)" data-tick="(\d+)" data-ticks="(\d+)")re");
            std::multiset<NoteKey> found;
            for (auto it = std::sregex_iterator(svg.begin(), svg.end(), rect); it != std::sregex_iterator();
                 ++it)
                found.insert(
                    {std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoul((*it)[3]), std::stoul((*it)[4])});
            EXPECT_EQ(found, expected) << "seed " << seed;
            std::size_t tagged = 0;
            for (auto at = svg.find("data-track"); at != std::string::npos;
                 at = svg.find("data-track", at + 1))
                ++tagged;
            EXPECT_EQ(tagged, expected.size()) << "only notes carry data-track";
        }
    }
}

TEST(PngEncoder, ChecksumsMatchTheirPublishedCheckValues)
{
    EXPECT_EQ(crc32Of("123456789"), 0xCBF43926u);
    EXPECT_EQ(adler32Of("Wikipedia"), 0x11E60398u);
    // In parts, across the point where the sums must be reduced, as in one go.
    const std::string ones(100000, '\xFF');
    EXPECT_EQ(
        adler32Of(std::string_view(ones).substr(60000), adler32Of(std::string_view(ones).substr(0, 60000))),
        adler32Of(ones));
    EXPECT_EQ(crc32Of(std::string_view(ones).substr(7), crc32Of(std::string_view(ones).substr(0, 7))),
              crc32Of(ones));
}

// Reads back the stored-deflate PNG: chunk CRCs, the zlib header and
// Adler-32, and every pixel.
TEST(PngEncoder, StoredBlocksCarryEveryPixelAcrossBlockBoundaries)
{
    PixelCanvas canvas(300, 90, {10, 20, 30}); // 300 * 3 + 1 = 901 bytes a row, 81,090 in all: two blocks
    canvas.fill(5, 5, 295, 40, {200, 100, 50});
    canvas.fill(0, 60, 300, 61, {1, 2, 3});
    const std::string png = encodePng(canvas);
    ASSERT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));

    const auto be32 = [&png](std::size_t at) {
        return std::uint32_t(std::uint8_t(png[at])) << 24 | std::uint32_t(std::uint8_t(png[at + 1])) << 16 |
               std::uint32_t(std::uint8_t(png[at + 2])) << 8 | std::uint32_t(std::uint8_t(png[at + 3]));
    };
    std::string idat;
    std::vector<std::string> types;
    for (std::size_t at = 8; at < png.size();) {
        const std::uint32_t length = be32(at);
        const std::string type = png.substr(at + 4, 4);
        types.push_back(type);
        EXPECT_EQ(be32(at + 8 + length), crc32Of(std::string_view(png).substr(at + 4, 4 + length))) << type;
        if (type == "IHDR") {
            EXPECT_EQ(be32(at + 8), 300u);
            EXPECT_EQ(be32(at + 12), 90u);
        }
        if (type == "IDAT")
            idat += png.substr(at + 8, length);
        at += 12 + length;
    }
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    ASSERT_GE(idat.size(), 6u);
    EXPECT_EQ((std::uint8_t(idat[0]) * 256 + std::uint8_t(idat[1])) % 31, 0) << "zlib header check bits";

    std::string raw;
    std::size_t at = 2;
    for (bool last = false; !last;) {
        last = (idat[at] & 1) != 0;
        EXPECT_EQ(idat[at] & 6, 0) << "stored block";
        const std::size_t length = std::uint8_t(idat[at + 1]) | std::uint8_t(idat[at + 2]) << 8;
        const std::size_t inverse = std::uint8_t(idat[at + 3]) | std::uint8_t(idat[at + 4]) << 8;
        EXPECT_EQ(length ^ 0xFFFFu, inverse);
        raw += idat.substr(at + 5, length);
        at += 5 + length;
    }
    ASSERT_EQ(raw.size(), 90u * 901u);
    const std::uint32_t adler = std::uint32_t(std::uint8_t(idat[at])) << 24 |
                                std::uint32_t(std::uint8_t(idat[at + 1])) << 16 |
                                std::uint32_t(std::uint8_t(idat[at + 2])) << 8 | std::uint8_t(idat[at + 3]);
    EXPECT_EQ(adler, adler32Of(raw));
    for (int y = 0; y < 90; ++y) {
        ASSERT_EQ(raw[std::size_t(y) * 901], '\0') << "filter none";
        for (int x = 0; x < 300; ++x) {
            const std::size_t p = std::size_t(y) * 901 + 1 + std::size_t(x) * 3;
            const Rgb pixel{std::uint8_t(raw[p]), std::uint8_t(raw[p + 1]), std::uint8_t(raw[p + 2])};
            ASSERT_EQ(pixel, canvas.at(x, y)) << x << "," << y;
        }
    }
}

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kInk{0, 0, 200};

NotePlacement placement(double pixelsPerTick, int clipLeft, int clipRight)
{
    NotePlacement at;
    at.left = 0;
    at.pixelsPerTick = pixelsPerTick;
    at.top = 0;
    at.height = 10;
    at.keys = {60, 69}; // one pixel row per key
    at.clipLeft = clipLeft;
    at.clipRight = clipRight;
    return at;
}

TEST(NoteRaster, WideNotesAreDrawnWithAGapAndOnlyInsideTheClip)
{
    PixelCanvas canvas(100, 10, kWhite);
    // 10 ticks a pixel: notes of 60 ticks are 6 pixels wide.
    const std::vector<TakeNote> notes{
        {0, 60, 69, 80}, {60, 60, 60, 80}, {120, 60, 65, 80}, {900, 60, 62, 80}};
    rasterNotes(canvas, notes, placement(0.1, 3, 15), kInk);
    for (int x = 0; x < 100; ++x) {
        for (int y = 0; y < 10; ++y) {
            bool inked = false;
            if (y == 0 && x >= 3 && x < 5)
                inked = true; // key 69 at [0, 6) less its last pixel, clipped at 3
            if (y == 9 && x >= 6 && x < 11)
                inked = true; // key 60 at [6, 12)
            if (y == 4 && x >= 12 && x < 15)
                inked = true; // key 65 from 12, clipped at 15
            ASSERT_EQ(canvas.at(x, y), inked ? kInk : kWhite) << x << "," << y;
        }
    }
}

TEST(NoteRaster, NotesNarrowerThanAPixelMergeIntoOneBarPerColumn)
{
    PixelCanvas canvas(20, 10, kWhite);
    // 100 ticks a pixel: notes of 15 ticks, several in each column.
    std::vector<TakeNote> notes;
    for (std::uint32_t i = 0; i < 40; ++i)
        notes.push_back({i * 15, 15, static_cast<std::uint8_t>(i % 2 == 0 ? 61 : 64), 80});
    rasterNotes(canvas, notes, placement(0.01, 0, 20), kInk);
    // 600 ticks: columns 0..5 hold notes of keys 61 and 64 (rows 8 and 5).
    for (int x = 0; x < 20; ++x) {
        for (int y = 0; y < 10; ++y) {
            const bool inked = x <= 5 && y >= 5 && y <= 8;
            ASSERT_EQ(canvas.at(x, y), inked ? kInk : kWhite) << x << "," << y;
        }
    }
}

TEST(TinyFont, DrawsEachDotAsAScaledSquare_CaseBlind_AndStopsAtTheRightEdge)
{
    const Rgb ink{9, 9, 9};
    PixelCanvas canvas(40, 12, kWhite);
    // "4" then "a": dots of 2 pixels, letters 8 pixels apart; the third letter does not fit before 20.
    TinyFont::draw(canvas, 1, 1, "4aZ", ink, 2, 20);
    const char* const four[] = {"#.#", "#.#", "###", "..#", "..#"};
    const char* const a[] = {".#.", "#.#", "###", "#.#", "#.#"};
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 40; ++x) {
            bool inked = false;
            const int row = (y - 1) / 2;
            if (y >= 1 && row < 5) {
                if (x >= 1 && x < 7)
                    inked = four[row][(x - 1) / 2] == '#';
                if (x >= 9 && x < 15)
                    inked = a[row][(x - 9) / 2] == '#';
            }
            ASSERT_EQ(canvas.at(x, y), inked ? ink : kWhite) << x << "," << y;
        }
    }
    EXPECT_EQ(TinyFont::width("4aZ", 2), 24);
}

} // namespace
} // namespace stochord
