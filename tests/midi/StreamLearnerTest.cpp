// The learner that reads a file track by track must learn what the learner
// over the whole file in memory learns, byte for byte, whatever the file and
// however little it may hold at once.
#include "midi/StreamLearner.h"
#include "midi/LearnFromFile.h"
#include "midi/SmfReader.h"
#include "songfile/SongFile.h"
#include "tests/support/core/WholeFileLearner.h"

#include "tests/midi/SmfBytes.h"
#include "tests/support/core/FileBytes.h"
#include "tests/support/core/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace stochord {
namespace {

using test::be;
using test::varLen;

// What a learned song is, as one string to compare.
std::string outcomeOf(const LearnedSong& song)
{
    std::string text = song.ok ? "ok\n" : "refused: " + song.reason + "\n";
    for (const std::string& line : song.dropped)
        text += line + "\n";
    SongState state;
    state.mode = SongMode::ModeConditional;
    state.tracks = song.tracks;
    return text + encodeSong(state);
}

std::string reference(std::string_view bytes)
{
    const SmfReadResult read = readSmf(bytes);
    if (!read.ok) {
        LearnedSong refused;
        refused.reason = read.reason;
        return outcomeOf(refused);
    }
    return outcomeOf(learnSong(read.file));
}

// The kinds of file the generator leans towards.
struct Shape {
    const char* what;
    int tracks;
    int events; // per track
    std::uint16_t division;
    int channels;              // notes use channels 0..channels-1
    int lowKey, highKey;       // keys drawn from
    int longGapPercent;        // events after a jump of many measures
    int offPercent;            // note-offs among the notes
    int metaPercent;           // tempo, metre and name events among the events
    bool longMeasures = false; // metres of 8 to 12 whole or half notes, changed within a measure
};

// Events as a file might hold them, drawn from `seed`: chords, repeated keys,
// notes never ended, note-offs of nothing, running status, programs, tempos,
// metres at shared ticks, names, system exclusive data, chunks of other kinds.
std::string generated(const Shape& shape, unsigned seed)
{
    std::mt19937 random(seed);
    const auto percent = [&](int p) { return static_cast<int>(random() % 100) < p; };
    const auto pick = [&](int low, int high) { return low + static_cast<int>(random() % (high - low + 1)); };
    std::string file = "MThd" + be(6, 4) + be(1, 2) + be(static_cast<std::uint32_t>(shape.tracks), 2) +
                       be(shape.division, 2);
    for (int t = 0; t < shape.tracks; ++t) {
        if (percent(15))
            file += "XFIL" + be(3, 4) + "abc";
        std::string events;
        int status = 0;
        if (percent(30))
            events += varLen(0) + "\xFF\x03" + varLen(0); // an empty name first
        for (int e = 0; e < shape.events; ++e) {
            std::uint32_t delta = percent(40) ? 0 : static_cast<std::uint32_t>(pick(1, shape.division));
            if (percent(shape.longGapPercent))
                delta = static_cast<std::uint32_t>(pick(1, 400)) * shape.division * 4;
            events += varLen(delta);
            if (percent(shape.metaPercent)) {
                status = 0;
                switch (pick(0, 3)) {
                case 0:
                    events += "\xFF\x51\x03" + be(static_cast<std::uint32_t>(pick(1, 2000000)), 3);
                    break;
                case 1:
                    events += std::string("\xFF\x58\x04", 3) +
                              static_cast<char>(shape.longMeasures ? pick(8, 12) : pick(0, 12)) +
                              static_cast<char>(shape.longMeasures ? pick(0, 1) : pick(0, 6)) + "\x18\x08";
                    break;
                case 2: {
                    const std::string name = "Part " + std::to_string(pick(0, 99)) + std::string(1, '\x7F');
                    events += "\xFF\x03" + varLen(static_cast<std::uint32_t>(name.size())) + name;
                    break;
                }
                default:
                    events += "\xF0" + varLen(3) + "\x01\x02\xF7";
                }
                continue;
            }
            const int channel = pick(0, shape.channels - 1);
            int kind = percent(shape.offPercent) ? (percent(50) ? 0x80 : 0x90) : 0x90;
            const bool off = kind == 0x80 || percent(shape.offPercent);
            if (percent(3))
                kind = 0xC0;
            const int nowStatus = kind | channel;
            if (nowStatus != status || percent(20))
                events += static_cast<char>(nowStatus);
            status = nowStatus;
            if (kind == 0xC0) {
                events += static_cast<char>(pick(0, 127));
                continue;
            }
            events += static_cast<char>(pick(shape.lowKey, shape.highKey));
            events += static_cast<char>(off && kind == 0x90 ? 0 : pick(1, 127));
        }
        if (percent(80))
            events += test::endOfTrack(static_cast<std::uint32_t>(pick(0, 50)));
        if (percent(10))
            events += "trailing";
        file += test::trackChunk(events);
    }
    return file;
}

TEST(StreamLearner, LearnsWhatTheWholeFileLearnerLearns)
{
    const Shape shapes[] = {
        {"a busy melody in one window", 1, 3000, 96, 1, 40, 80, 0, 45, 2},
        {"chords on many channels, keys everywhere", 4, 1500, 480, 16, 0, 127, 0, 40, 4},
        {"notes that are never ended", 2, 2000, 120, 2, 36, 84, 0, 0, 3},
        {"few keys, many repeats", 3, 2000, 24, 2, 60, 62, 0, 50, 2},
        {"long gaps past the last measure", 5, 600, 96, 3, 30, 90, 2, 45, 5},
        {"metres and tempos everywhere", 3, 800, 7, 2, 20, 100, 1, 40, 40},
        {"a metre change in every measure", 3, 5000, 96, 2, 20, 100, 0, 45, 60, true},
        {"the smallest division", 2, 1500, 1, 4, 30, 90, 0, 45, 3},
        {"the largest division", 2, 1500, 32767, 4, 30, 90, 0, 45, 3},
        {"no note in any window", 2, 300, 96, 2, 110, 127, 0, 45, 3},
        {"only note-offs and metas", 2, 300, 96, 2, 30, 90, 0, 100, 30},
    };
    const StreamLearnLimits limits[] = {{}, {1, 0}, {3, 1}, {64, 5}};
    for (const Shape& shape : shapes) {
        for (unsigned seed = 1; seed <= 4; ++seed) {
            const std::string file = generated(shape, seed);
            const std::string expected = reference(file);
            for (const StreamLearnLimits& limit : limits) {
                SCOPED_TRACE(std::string(shape.what) + ", seed " + std::to_string(seed) + ", window " +
                             std::to_string(limit.melodyWindow) + ", tempos " +
                             std::to_string(limit.tempoChanges));
                SmfInput input(file);
                ASSERT_EQ(outcomeOf(learnSongFromInput(input, limit)), expected);
            }
        }
    }
}

// Cut anywhere, or with a byte changed, a file is refused for the same
// reason, or learned the same way, by both.
TEST(StreamLearner, RefusesWhatTheWholeFileLearnerRefusesForTheSameReason)
{
    const std::string file = generated({"plain", 3, 200, 96, 2, 30, 90, 1, 40, 8}, 7);
    std::mt19937 random(11);
    for (int i = 0; i < 400; ++i) {
        std::string bent = file.substr(0, random() % (file.size() + 1));
        if (i % 2 == 1 && !bent.empty())
            bent[random() % bent.size()] = static_cast<char>(random());
        SCOPED_TRACE("case " + std::to_string(i) + ", " + std::to_string(bent.size()) + " bytes");
        SmfInput input(bent);
        ASSERT_EQ(outcomeOf(learnSongFromInput(input, {2, 1})), reference(bent));
    }
}

// Read from disk through the reading buffer, from a stream through the
// scratch file: the same as from memory, with pieces of the file spanning
// the buffer's edges.
TEST(StreamLearner, FilesAndStreamsLearnTheSameAsBytes)
{
    test::ScratchDirectory dir;
    for (unsigned seed = 1; seed <= 3; ++seed) {
        const std::string file = generated({"long", 3, 40000, 192, 3, 30, 90, 1, 45, 3}, seed);
        ASSERT_GT(file.size(), 2 * SmfInput::kBufferBytes);
        test::writeBytes(dir / "long.mid", file);
        const std::string expected = reference(file);
        EXPECT_EQ(outcomeOf(learnSongFromFile(dir / "long.mid")), expected) << seed;
        std::istringstream in(file);
        EXPECT_EQ(outcomeOf(learnSongFromStream(in)), expected) << seed;
    }
}

} // namespace
} // namespace stochord
