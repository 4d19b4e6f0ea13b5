/*
 * Tests how a take is drawn: the SVG piano roll, its layout helpers and the raster that puts notes
 * on a pixel canvas. The roll tests build a song, generate its MIDI, read that back as a take,
 * draw it and pick the result out of the SVG with regular expressions, to compare it with values
 * worked out from the take, the song or a timeline. The layout and raster tests mostly call the
 * functions directly with small inputs and known answers. Track and lane numbers in the SVG count
 * from 1, while the lists in the song and the take count from 0.
 */
#include "generator/SongWriter.h"
#include "take/NoteRaster.h"
#include "take/RollPicture.h"
#include "take/SongTimeline.h"
#include "take/TakeReader.h"
#include "take/canvas/PixelCanvas.h"
#include "tests/support/core/FourTrackSong.h"
#include "tests/take/RandomSongs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>
#include <set>
#include <tuple>

namespace stochord {
namespace {

using NoteKey = std::tuple<int, int, std::uint32_t, std::uint32_t>; // track, key, tick, ticks

// Compares notes as whole tuples over ten seeds in both modes, so a note drawn twice, left out or
// put in the wrong track shows up.
TEST(RollPicture, SvgHasOneRectPerNoteWithItsTrackKeyTickAndLength)
{
    for (const SongMode mode : {SongMode::ModeRandom, SongMode::ModeConditional}) {
        for (std::uint32_t seed = 1; seed <= 10; ++seed) {
            const SongState song = test::randomSong(mode, seed);
            const TakeReadResult read = readTake(firstGenerateMidi(song, 0));
            ASSERT_TRUE(read.ok);
            // A multiset, because two equal notes must give two rectangles; a set would hide a
            // missing one.
            std::multiset<NoteKey> expected;
            for (std::size_t t = 0; t < read.take.tracks.size(); ++t) {
                for (const TakeNote& note : read.take.tracks[t].notes)
                    expected.insert({int(t) + 1, note.key, note.startTick, note.lengthTicks});
            }

            const std::string svg = RollPicture(song, read.take).svg();
            // The four attributes must directly follow the tag name in this order, or the
            // rectangle is not found.
            const std::regex rect(
                R"re(<rect data-track="(\d+)" data-key="(\d+)" data-tick="(\d+)" data-ticks="(\d+)")re");
            std::multiset<NoteKey> found;
            for (auto it = std::sregex_iterator(svg.begin(), svg.end(), rect); it != std::sregex_iterator();
                 ++it)
                found.insert(
                    {std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoul((*it)[3]), std::stoul((*it)[4])});
            EXPECT_EQ(found, expected) << "seed " << seed;
            // Counts the attribute wherever it stands in the text, so a use that the pattern above
            // does not match still makes the total wrong.
            std::size_t tagged = 0;
            for (auto at = svg.find("data-track"); at != std::string::npos;
                 at = svg.find("data-track", at + 1))
                ++tagged;
            EXPECT_EQ(tagged, expected.size()) << "only notes carry data-track";
        }
    }
}

// The four-track song with drums, the bass in 6/8 (a beat of 60 ticks) and the
// chords, which start later, in 3/4: a metre change at measure 3.
SongState givenSongOfThreeMetres()
{
    SongState song = test::fourTrackSong(SongMode::ModeRandom);
    std::vector<Track> tracks = song.tracks.tracks();
    for (Track& track : tracks) {
        if (track.descriptionText() == "Bass") {
            track.timeSigNumerator = 6;
            track.timeSigDenominator = 8;
        } else if (track.descriptionText() == "Chords") {
            track.timeSigNumerator = 3;
            track.timeSigDenominator = 4;
        }
    }
    // The edited tracks are a copy, so the list is emptied before they go back; otherwise the old
    // tracks would still be there beside them.
    song.tracks.clear();
    song.tracks.insertAll(tracks);
    return song;
}

// Calls `each` with the matches in the order they stand in the text, which lets a caller remember
// the last lane heading and assign what follows to it. The matches point into `text`, so anything
// kept beyond the call must be copied out.
template <class Each> void eachMatch(const std::string& text, const std::regex& pattern, Each&& each)
{
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator();
         ++it)
        each(*it);
}

TEST(RollPicture, EveryLaneHasOneHeightPerSemitone_HigherKeysHigher)
{
    const SongState song = givenSongOfThreeMetres();
    const TakeReadResult read = readTake(firstGenerateMidi(song, 0));
    ASSERT_TRUE(read.ok);
    const std::string svg = RollPicture(song, read.take).svg();

    // What the note rectangles of one lane show: a single top for each key, and the distinct
    // heights, which should come down to one.
    struct LaneNotes {
        std::map<int, double> rowTop; // key -> y
        std::set<double> heights;
    };
    std::map<int, LaneNotes> lanes;
    eachMatch(
        svg,
        std::regex(
            R"re(<rect data-track="(\d+)" data-key="(\d+)"[^>]* y="([\d.]+)"[^>]* height="([\d.]+)")re"),
        [&](const std::smatch& m) {
            LaneNotes& lane = lanes[std::stoi(m[1])];
            const int key = std::stoi(m[2]);
            const double y = std::stod(m[3]);
            // The first note of a key sets its row; later notes of the same key must stand at the
            // same y.
            if (lane.rowTop.contains(key)) {
                EXPECT_EQ(lane.rowTop[key], y) << "one row per key";
            }
            lane.rowTop[key] = y;
            lane.heights.insert(std::stod(m[4]));
        });
    ASSERT_EQ(lanes.size(), 4u);
    std::set<double> heights;
    for (const auto& [track, lane] : lanes) {
        heights.insert(lane.heights.begin(), lane.heights.end());
        // With a single row the spacing check below would compare the row only with itself.
        ASSERT_GE(lane.rowTop.size(), 2u) << "track " << track;
        // Rows stand one semitone apart, the highest key on top.
        const auto& [lowKey, lowY] = *lane.rowTop.begin();
        // The map is ordered, so its first entry is the lowest key. SVG y grows downwards: a key 2
        // semitones above the lowest must lie 2 * kSemitone less far down.
        for (const auto& [key, y] : lane.rowTop)
            EXPECT_DOUBLE_EQ(y, lowY - (key - lowKey) * RollPicture::kSemitone)
                << "track " << track << " key " << key;
    }
    EXPECT_EQ(heights, std::set<double>{double(RollPicture::kSemitone)}) << "the same in every lane";

    // Each lane's keyboard names its Cs; the drum lane names its drums instead.
    std::map<int, std::set<std::string>> labels;
    // The lane whose heading was matched last; the labels that follow belong to it until the next
    // heading.
    int lane = 0;
    eachMatch(svg,
              std::regex(R"re(<g class="lane" data-lane="(\d+)"|<text class="key-label"[^>]*>([^<]*)<)re"),
              [&](const std::smatch& m) {
                  if (m[1].matched)
                      lane = std::stoi(m[1]);
                  else
                      labels[lane].insert(m[2]);
              });
    EXPECT_TRUE(labels[1].contains("C4") && labels[1].contains("C5")) << "the melody plays MIDI 48 to 62";
    int drumLane = 0;
    for (std::size_t t = 0; t < song.tracks.count(); ++t) {
        // Channel 10 holds the drums, whose labels are checked as a full set afterwards instead of
        // by their first letter.
        if (song.tracks.at(t).channel == 10) {
            drumLane = int(t) + 1;
            continue;
        }
        for (const std::string& name : labels[int(t) + 1])
            EXPECT_EQ(name[0], 'C') << name;
    }
    EXPECT_EQ(labels[drumLane],
              (std::set<std::string>{"Bass Drum 1", "Acoustic Snare", "Closed Hi-Hat", "Open Hi-Hat"}));
}

TEST(RollPicture, BarAndBeatLinesFollowEachTracksOwnMetre)
{
    const SongState song = givenSongOfThreeMetres();
    const TakeReadResult read = readTake(firstGenerateMidi(song, 0));
    ASSERT_TRUE(read.ok);
    const std::string svg = RollPicture(song, read.take).svg();
    std::map<int, std::set<std::uint32_t>> bars;
    std::map<int, std::set<std::uint32_t>> beats;
    // One pattern reads both kinds of line, and the class name chooses the map that takes the
    // tick.
    eachMatch(svg, std::regex(R"re(<line class="(bar|beat)" data-lane="(\d+)" data-tick="(\d+)")re"),
              [&](const std::smatch& m) {
                  (m[1] == "bar" ? bars : beats)[std::stoi(m[2])].insert(
                      static_cast<std::uint32_t>(std::stoul(m[3])));
              });

    const SongTimeline timeline(song.tracks);
    const auto& starts = timeline.measureStarts();
    std::set<std::uint32_t> beatsSeen;
    for (int lane = 1; lane <= 4; ++lane) {
        // A whole note is 480 ticks here, so a beat is 480 / 8 = 60 ticks in 6/8 and 480 / 4 = 120
        // in 3/4 or 4/4.
        const std::uint32_t beat = 480u / song.tracks.at(std::size_t(lane - 1)).timeSigDenominator;
        beatsSeen.insert(beat);
        const auto& span = timeline.spans()[std::size_t(lane - 1)];
        std::set<std::uint32_t> wantBars;
        std::set<std::uint32_t> wantBeats;
        // Measure m runs from starts[m] to starts[m + 1], so the last entry only closes the
        // measure before it.
        for (std::size_t m = 0; m + 1 < starts.size(); ++m) {
            // The span is half open: a measure starting exactly at its end tick gets no line in
            // this lane.
            if (starts[m] < span.startTick || starts[m] >= span.endTick)
                continue;
            wantBars.insert(starts[m]);
            // Starts one beat after the bar and stops before the next, so a bar line is not
            // expected as a beat line too. A measure of 360 ticks with a beat of 60 wants beats at
            // 60, 120, 180, 240 and 300 after its start.
            for (std::uint32_t t = starts[m] + beat; t < starts[m + 1]; t += beat)
                wantBeats.insert(t);
        }
        EXPECT_EQ(bars[lane], wantBars) << "lane " << lane;
        EXPECT_EQ(beats[lane], wantBeats) << "lane " << lane;
    }
    // Guards the test itself: had all lanes the same beat, drawing one track's metre in each lane
    // would pass too.
    EXPECT_EQ(beatsSeen, (std::set<std::uint32_t>{60, 120})) << "the bass counts in eighths";
    // From measure 3 on the song counts in 3/4: 360 ticks a bar.
    EXPECT_EQ(starts[3] - starts[2], 360u);
}

// The label a lane, the weights panel and `stats` name a track by: blanks at
// the end of a description are not part of it, drums are named as drums.
TEST(RollPicture, LaneLabelsNameChannelPatchAndDescription)
{
    // Blanks are cut at the end only: "  indented" keeps its two, which with the two of the
    // separator make four. A blank or empty description takes the separator away as well. On
    // channel 10 the patch does not show: patch 5 still reads "Drums".
    const struct {
        std::uint8_t channel;
        std::uint8_t patch;
        const char* description;
        const char* label;
    } cases[] = {
        {1, 0, "Melody", "ch 1  Acoust Grand Piano  Melody"},
        {2, 33, "Walking bass  ", "ch 2  Elec Bass (finger)  Walking bass"},
        {3, 0, "   ", "ch 3  Acoust Grand Piano"},
        {3, 0, "", "ch 3  Acoust Grand Piano"},
        {4, 0, "  indented", "ch 4  Acoust Grand Piano    indented"},
        {10, 5, "Beat ", "ch 10  Drums  Beat"},
    };
    for (const auto& c : cases) {
        Track track;
        track.channel = c.channel;
        track.patch = c.patch;
        track.setDescription(c.description);
        EXPECT_EQ(laneLabel(track), c.label) << '"' << c.description << '"';
    }
}

TEST(RollLayout, RulerCountsInStepsAPersonWouldChoose)
{
    // The step is the smallest power of two that gives the numbers at least 40 pixels each. At
    // 39.9 one measure is just too narrow, so the step is 2; at 11 a step of 2 gives 22 and 4
    // gives 44; at 1.4 a step of 16 gives 22.4 and 32 gives 44.8.
    struct Case {
        double pixelsPerMeasure;
        unsigned step;
    } const cases[] = {{48, 1}, {40, 1}, {39.9, 2}, {20, 2}, {11, 4}, {6, 8}, {1.4, 32}};
    for (const Case& c : cases)
        EXPECT_EQ(roll::measureStep(c.pixelsPerMeasure, 40), c.step) << c.pixelsPerMeasure;

    // A long song in the picture: measures 1, 1 + step, 1 + 2 step ...
    SongState song = test::fourTrackSong(SongMode::ModeRandom);
    std::vector<Track> tracks = song.tracks.tracks();
    // Stretches one track far beyond the others so that the ruler has a long song to number.
    tracks[0].endMeasure = 400;
    song.tracks.clear();
    song.tracks.insertAll(tracks);
    const TakeReadResult read = readTake(firstGenerateMidi(song, 0));
    ASSERT_TRUE(read.ok);
    const std::string svg = RollPicture(song, read.take).svg();
    std::vector<unsigned> numbers;
    eachMatch(svg, std::regex(R"re(<text class="measure"[^>]*>(\d+)<)re"),
              [&](const std::smatch& m) { numbers.push_back(unsigned(std::stoul(m[1]))); });
    // Three numbers give two gaps, the fewest that can show whether the step is constant.
    ASSERT_GE(numbers.size(), 3u);
    const unsigned step = numbers[1] - numbers[0];
    EXPECT_EQ(numbers[0], 1u);
    EXPECT_TRUE(step == 1 || step == 2 || step == 4 || step == 8 || step == 16) << step;
    for (std::size_t i = 1; i < numbers.size(); ++i)
        EXPECT_EQ(numbers[i] - numbers[i - 1], step);
}

TEST(RollLayout, KeyAxisNamesDrumsByTheGeneralMidiPercussionMap)
{
    // Drum names cover keys 35 to 81, so the neighbours 34 and 82 have none. Other tracks name
    // only the Cs, with the octave as key / 12: 60 gives C5 and 120 gives C10.
    struct Case {
        int key;
        bool drums;
        const char* label;
    } const cases[] = {{35, true, "Acoustic Bass Drum"},
                       {36, true, "Bass Drum 1"},
                       {42, true, "Closed Hi-Hat"},
                       {49, true, "Crash Cymbal 1"},
                       {81, true, "Open Triangle"},
                       {34, true, ""},
                       {82, true, ""},
                       {60, false, "C5"},
                       {61, false, ""},
                       {0, false, "C0"},
                       {120, false, "C10"}};
    for (const Case& c : cases)
        EXPECT_EQ(roll::keyLabel(c.key, c.drums), c.label) << c.key;
}

TEST(RollLayout, ShownKeysHoldEveryKeyAndAtLeastAnOctave_InsideMidi)
{
    // Keys are added or taken evenly on both sides, then the range is shifted to stay in 0..127.
    // One key needs 11 more, 5 below and 6 above: 55 to 66. From 120..127, 2 on each side would
    // give 118..129, which moves down to 116..127. From 40..80, 21 keys go, 10 below and 11 above:
    // 50 to 69. A request for 500 rows ends at the full 128.
    EXPECT_EQ(roll::resized({60, 60}, 12), (KeyRange{55, 66}));
    EXPECT_EQ(roll::resized({0, 3}, 12), (KeyRange{0, 11}));
    EXPECT_EQ(roll::resized({120, 127}, 12), (KeyRange{116, 127}));
    EXPECT_EQ(roll::resized({40, 80}, 20), (KeyRange{50, 69}));
    EXPECT_EQ(roll::resized({40, 80}, 500), (KeyRange{0, 127}));
}

TEST(RollLayout, ShownKeys_SpanTheTablesKeysAtTheOctaveAndTheTakesNotes_ClampedAt127)
{
    // Builds a track whose table holds only starting entries, so the keys shown come from the `to`
    // values and the octave.
    const auto trackOf = [](std::uint8_t octave, std::initializer_list<std::uint8_t> tos) {
        Track track;
        track.octave = octave;
        for (const std::uint8_t to : tos)
            track.noteTable.add({WeightEntry::kFromNone, to, 1});
        return track;
    };
    const auto takeOf = [](std::initializer_list<std::uint8_t> keys) {
        TakeTrack take;
        for (const std::uint8_t key : keys)
            take.notes.push_back({.startTick = 0, .lengthTicks = 120, .key = key, .velocity = 64});
        return take;
    };
    const TakeTrack none;
    // A table key sounds at 12 * (octave + 1) + to, so 0 and 7 at octave 4 are 60 and 67. At
    // octave 9, 7 and 30 would be 127 and 150; both stand at 127, and that single key widens
    // downwards to 116..127.
    const struct {
        const char* what;
        Track track;
        TakeTrack take;
        int rows;
        KeyRange keys;
    } cases[] = {
        {"nothing to show: an octave about middle C", trackOf(4, {}), none, 12, {55, 66}},
        {"keys 60 and 67 at octave 4, widened to an octave", trackOf(4, {0, 7}), none, 12, {58, 69}},
        {"a span wider than an octave stays as it is", trackOf(2, {0, 20}), none, 12, {36, 56}},
        {"a take's note below the table widens it", trackOf(4, {0}), takeOf({40}), 12, {40, 60}},
        {"more rows asked for", trackOf(4, {0, 7}), none, 20, {54, 73}},
        {"keys past 127 at octave 9 stand at 127", trackOf(9, {0, 20}), none, 12, {116, 127}},
        {"one key past 127 only", trackOf(9, {7, 30}), none, 12, {116, 127}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(roll::shownKeys(c.track, &c.take, c.rows), c.keys) << c.what;
}

// A small check that `text` is well-formed XML as the roll writes it: tags
// nest, attribute values are quoted, and every & in text or values starts an
// entity. Empty when it is; else what is wrong and where.
std::string xmlFault(const std::string& text)
{
    // Names of the tags still open, innermost last; a closing tag must match the last one.
    std::vector<std::string> open;
    const auto entityAt = [&](std::size_t at) {
        static const std::regex entity("&(amp|lt|gt|quot|apos|#[0-9]+|#x[0-9A-Fa-f]+);");
        // match_continuous ties the match to `at`; without it an entity further on would excuse a
        // bare & here.
        return std::regex_search(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(), entity,
                                 std::regex_constants::match_continuous);
    };
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == '&') {
            if (!entityAt(at))
                return "a bare & at " + std::to_string(at);
            // One step is enough: the rest of the entity holds neither & nor < and passes as plain
            // text.
            ++at;
            continue;
        }
        if (text[at] != '<') {
            ++at;
            continue;
        }
        if (text.compare(at, 5, "<?xml") == 0) {
            at = text.find("?>", at);
            if (at == std::string::npos)
                return "an unclosed declaration";
            at += 2;
            continue;
        }
        const bool closing = text.compare(at, 2, "</") == 0;
        std::size_t end = at + (closing ? 2 : 1);
        const std::size_t nameStart = end;
        while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '-'))
            ++end;
        const std::string name = text.substr(nameStart, end - nameStart);
        if (name.empty())
            return "a < that starts no tag at " + std::to_string(at);
        bool quoted = false;
        // A > inside quotes does not end the tag, but a < is a fault even there. A quote left open
        // hides the closing > and so ends in a fault further on or in an unclosed tag.
        for (; end < text.size() && (quoted || text[end] != '>'); ++end) {
            if (text[end] == '"')
                quoted = !quoted;
            else if (text[end] == '<')
                return "a < inside a tag at " + std::to_string(end);
            else if (text[end] == '&' && !entityAt(end))
                return "a bare & in a value at " + std::to_string(end);
        }
        if (end == text.size())
            return "an unclosed tag at " + std::to_string(at);
        // A tag ending in "/>" opens nothing, so it is not put on the stack.
        const bool empty = text[end - 1] == '/';
        if (closing) {
            if (open.empty() || open.back() != name)
                return "</" + name + "> closes " + (open.empty() ? "nothing" : open.back());
            open.pop_back();
        } else if (!empty) {
            open.push_back(name);
        }
        at = end + 1;
    }
    return open.empty() ? "" : "<" + open.back() + "> is never closed";
}

TEST(RollPicture, BlackKeyRowsAreShaded_AndADescriptionOfMarkupCharactersLeavesTheSvgWellFormed)
{
    SongState song = test::fourTrackSong(SongMode::ModeRandom);
    std::vector<Track> tracks = song.tracks.tracks();
    // Holds the ampersand, both angle brackets and the double quote, so each must come out as its
    // entity.
    tracks[0].setDescription("R&B <lead> & \"more\" > less");
    song.tracks.clear();
    song.tracks.insertAll(tracks);
    const TakeReadResult read = readTake(firstGenerateMidi(song, 0));
    ASSERT_TRUE(read.ok);
    const std::string svg = RollPicture(song, read.take).svg();

    EXPECT_EQ(xmlFault(svg), "");
    EXPECT_NE(svg.find("R&amp;B &lt;lead&gt; &amp; &quot;more&quot; &gt; less"), std::string::npos);

    // Per lane: the keyboard's top and height, one note's row to read keys by,
    // and the shaded rows.
    struct Lane {
        int top = 0;
        int rows = 0;
        // -1 means that no note has been read in this lane yet; 0 would be a real key.
        int high = -1;
        std::set<int> shaded;
    };
    std::map<int, Lane> lanes;
    int lane = 0;
    // The alternatives are told apart by which group matched: 1 a lane heading, 2 and 3 the
    // keyboard's y and height, 4 a shaded row's y, 5 and 6 a note's key and y. The keyboard must
    // come before the lane's first note, because the note's row is measured from its top.
    eachMatch(svg,
              std::regex(R"re(<g class="lane" data-lane="(\d+)"|<rect class="keyboard" x="\d+" y="(\d+)" )re"
                         R"re(width="\d+" height="(\d+)"|<rect class="row" x="\d+" y="(\d+)"|)re"
                         R"re(<rect data-track="\d+" data-key="(\d+)"[^>]* y="(\d+)")re"),
              [&](const std::smatch& m) {
                  if (m[1].matched) {
                      lane = std::stoi(m[1]);
                  } else if (m[2].matched) {
                      lanes[lane].top = std::stoi(m[2]);
                      lanes[lane].rows = std::stoi(m[3]) / RollPicture::kSemitone;
                  } else if (m[4].matched) {
                      lanes[lane].shaded.insert(std::stoi(m[4]));
                  } else if (lanes[lane].high < 0) {
                      // The top key is the note's key plus the rows above it: key 60 drawn 7 rows
                      // below the keyboard's top makes it 67. One note is enough, so later ones
                      // are passed over.
                      lanes[lane].high =
                          std::stoi(m[5]) + (std::stoi(m[6]) - lanes[lane].top) / RollPicture::kSemitone;
                  }
              });
    ASSERT_EQ(lanes.size(), 4u);
    constexpr int kBlackPitchClasses[] = {1, 3, 6, 8, 10}; // C#, D#, F#, G#, A#
    for (const auto& [number, l] : lanes) {
        SCOPED_TRACE(number);
        ASSERT_GE(l.high, 0) << "a note to read the keys by";
        std::set<int> shadedKeys;
        // Turns a row's y back into its key, counting down from the top key.
        for (const int y : l.shaded)
            shadedKeys.insert(l.high - (y - l.top) / RollPicture::kSemitone);
        std::set<int> black;
        const bool drums = song.tracks.at(std::size_t(number) - 1).channel == 10;
        // The lane shows l.rows keys ending at l.high. For drums the loop does not run, so the
        // expected set stays empty and any shaded row fails.
        for (int key = l.high - l.rows + 1; key <= l.high && !drums; ++key)
            if (std::find(std::begin(kBlackPitchClasses), std::end(kBlackPitchClasses), key % 12) !=
                std::end(kBlackPitchClasses))
                black.insert(key);
        EXPECT_EQ(shadedKeys, black) << (drums ? "drum rows are not keys" : "");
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
    // Ten keys in a height of 10 put key 69 in row 0 and key 60 in row 9, so a key's row is 69 -
    // key.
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
    // The clip takes columns 3 to 14. The note at tick 900 would begin at pixel 90 and so must
    // leave no ink at all.
    rasterNotes(canvas, notes, placement(0.1, 3, 15), kInk);
    // Looks at the whole canvas, so ink outside the notes fails as well as ink missing from them.
    for (int x = 0; x < 100; ++x) {
        for (int y = 0; y < 10; ++y) {
            bool inked = false;
            if (y == 0 && x >= 3 && x < 5)
                inked = true; // key 69 at [0, 6) less its last pixel, clipped at 3
            // Column 11 stays white: it is the note's last pixel, kept as the gap before the note
            // that starts at 12.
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
    // Keys alternate between 61 and 64, and the notes follow without a pause: 40 * 15 = 600 ticks,
    // or 6 columns at 100 ticks a pixel.
    for (std::uint32_t i = 0; i < 40; ++i)
        notes.push_back({i * 15, 15, static_cast<std::uint8_t>(i % 2 == 0 ? 61 : 64), 80});
    rasterNotes(canvas, notes, placement(0.01, 0, 20), kInk);
    // 600 ticks: columns 0..5 hold notes of keys 61 and 64 (rows 8 and 5).
    for (int x = 0; x < 20; ++x) {
        for (int y = 0; y < 10; ++y) {
            // A column is filled from its highest to its lowest note, so rows 6 and 7 are inked
            // too, though no note has keys 63 or 62. There is no gap between columns here.
            const bool inked = x <= 5 && y >= 5 && y <= 8;
            ASSERT_EQ(canvas.at(x, y), inked ? kInk : kWhite) << x << "," << y;
        }
    }
}

} // namespace
} // namespace stochord
