#include "playback/AudioFileRenderer.h"

#include "SoundFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace stochord {
namespace {

using test::ScratchDirectory;
using test::TestNote;
using Names = std::vector<std::string>;

// Two seconds of music: a rising line, then a chord held for the last second.
constexpr std::initializer_list<TestNote> kTune = {
    {0, 60, 60}, {60, 60, 62}, {120, 60, 64}, {180, 60, 65}, {240, 240, 60}, {240, 240, 64}, {240, 240, 67}};

TEST(AudioFileRenderer, ShortSong_GivesAWavThatSoundsAndLastsAsLongAsTheMusic)
{
    ScratchDirectory dir;
    const auto wav = dir.path() / "song.wav";

    const RenderResult result = AudioFileRenderer().render(test::midiWithNotes(kTune), wav);

    ASSERT_TRUE(result.ok) << result.error;
    test::WavSound sound;
    ASSERT_TRUE(test::readWav(wav, sound));
    EXPECT_EQ(sound.channels, 2);
    EXPECT_EQ(sound.sampleRate, 44100);
    EXPECT_EQ(sound.bitsPerSample, 16);
    const double music = test::musicSeconds(kTune);
    // The tail is rendered after the notes have died out, so the sound runs past the music by at least that.
    EXPECT_GE(sound.seconds(), music + AudioFileRenderer::kTailSeconds);
    EXPECT_LE(sound.seconds(),
              music + AudioFileRenderer::kTailLimitSeconds + AudioFileRenderer::kTailSeconds + 0.05);
    EXPECT_NEAR(result.seconds, sound.seconds(), 0.001);
    EXPECT_GT(sound.rms(0.0, 1.0), 0.002) << "the line";
    EXPECT_GT(sound.rms(1.0, music), 0.002) << "the chord";
    EXPECT_EQ(dir.names(), Names{"song.wav"});
}

// The file goes on for a quarter second after the piece has ended (every
// voice gone), and that tail is quiet: with the reverb and chorus sends at 0
// nothing in it rises above the dither's last bits.
TEST(AudioFileRenderer, TheFileEndsInAQuietTailAfterTheLastVoice)
{
    ScratchDirectory dir;
    const auto wav = dir.path() / "dry.wav";
    const std::string dry("\x00\xC0\x00\x00\xB0\x5B\x00\x00\xB0\x5D\x00", 11); // piano, no reverb, no chorus
    const std::string note("\x00\x90\x3C\x64\x78\x80\x3C\x00", 8);

    const RenderResult result = AudioFileRenderer().render(test::midiWithTrack(dry + note), wav);

    ASSERT_TRUE(result.ok) << result.error;
    test::WavSound sound;
    ASSERT_TRUE(test::readWav(wav, sound));
    constexpr double kTail = 0.25; // spelled out: the tail's length is what is checked
    const std::size_t tailSamples = static_cast<std::size_t>(kTail * sound.sampleRate) * 2;
    ASSERT_GT(sound.samples.size(), tailSamples);
    int loudest = 0;
    for (std::size_t i = sound.samples.size() - tailSamples; i < sound.samples.size(); ++i)
        loudest = std::max(loudest, std::abs(int{sound.samples[i]}));
    EXPECT_LE(loudest, 2) << "the last " << kTail << " s are not quiet";
    EXPECT_GE(result.seconds - result.pieceSeconds, kTail);
    EXPECT_NEAR(sound.seconds(), result.seconds, 0.001);
    EXPECT_GT(sound.rms(0.0, 0.5), 0.002) << "the note";
}

// Normalized, the loudest sample stands at -1 dBFS and the rest keeps its
// shape: the same length, every level raised by one factor. Off, the file is
// byte for byte what it always was.
TEST(AudioFileRenderer, Normalize_PutsThePeakAtMinusOneDbfs_AndScalesTheWholeSound)
{
    ScratchDirectory dir;
    const std::string midi = test::midiWithNotes(kTune);
    AudioFileRenderer plain;
    AudioFileRenderer normal;
    normal.setNormalize(true);
    ASSERT_TRUE(plain.render(midi, dir.path() / "plain.wav").ok);
    ASSERT_TRUE(normal.render(midi, dir.path() / "normal.wav").ok);
    ASSERT_TRUE(AudioFileRenderer().render(midi, dir.path() / "again.wav").ok);
    EXPECT_EQ(test::readBytes(dir.path() / "plain.wav"), test::readBytes(dir.path() / "again.wav"));

    test::WavSound before;
    test::WavSound after;
    ASSERT_TRUE(test::readWav(dir.path() / "plain.wav", before));
    ASSERT_TRUE(test::readWav(dir.path() / "normal.wav", after));
    const auto peak = [](const test::WavSound& sound) {
        int loudest = 0;
        for (const auto sample : sound.samples)
            loudest = std::max(loudest, std::abs(int{sample}));
        return 20 * std::log10(loudest / 32768.0);
    };
    EXPECT_NEAR(peak(after), -1.0, 0.1);
    EXPECT_LT(peak(before), -6.0) << "the synthesizer's own level is well below";
    EXPECT_EQ(after.samples.size(), before.samples.size());
    const double factor = std::pow(10, (peak(after) - peak(before)) / 20);
    EXPECT_NEAR(after.rms(0.0, 2.0) / before.rms(0.0, 2.0), factor, factor * 0.02);
}

TEST(AudioFileRenderer, RenderFile_ReadsTheMidiFromDisk)
{
    ScratchDirectory dir;
    test::writeBytes(dir.path() / "in.mid", test::midiWithNotes({{0, 120, 69}}));

    const RenderResult result = AudioFileRenderer().renderFile(dir.path() / "in.mid", dir.path() / "out.wav");

    ASSERT_TRUE(result.ok) << result.error;
    test::WavSound sound;
    ASSERT_TRUE(test::readWav(dir.path() / "out.wav", sound));
    EXPECT_GT(sound.rms(0.0, 0.5), 0.002);
}

TEST(AudioFileRenderer, Failure_LeavesAnOlderFileAsItWas_AndNothingBeside)
{
    ScratchDirectory dir;
    const auto wav = dir.path() / "song.wav";
    test::writeBytes(wav, "older take");

    struct FailCase {
        const char* what;
        std::filesystem::path soundFont;
        std::string midi;
        std::string error;
    };
    const FailCase cases[] = {
        {"missing SoundFont", "/nonexistent/x.sf2", test::midiWithNotes(kTune),
         "SoundFont /nonexistent/x.sf2 not found."},
        {"not MIDI", {}, "RIFF....", "The MIDI data is not a Standard MIDI File."},
    };
    for (const auto& c : cases) {
        const RenderResult result = AudioFileRenderer(c.soundFont).render(c.midi, wav);

        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_EQ(result.error, c.error) << c.what;
        EXPECT_EQ(test::readBytes(wav), "older take") << c.what;
        EXPECT_EQ(dir.names(), Names{"song.wav"}) << c.what;
    }
}

TEST(AudioFileRenderer, UnwritableFolder_IsReported)
{
    ScratchDirectory dir;
    const auto wav = dir.path() / "no-such-folder" / "song.wav";

    const RenderResult result = AudioFileRenderer().render(test::midiWithNotes(kTune), wav);

    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "Cannot write WAV file " + wav.string() + ": No such file or directory.");
    EXPECT_FALSE(std::filesystem::exists(wav));
}

// A long piece: the progress callback hears rising fractions up to the end,
// and a false from it stops rendering with nothing left, not even an older
// file's replacement, in every kind.
TEST(AudioFileRenderer, Progress_RisesToTheEnd_AndCancelLeavesNothing)
{
    std::initializer_list<TestNote> notes = {{0, 240, 60}, {2400, 240, 64}, {4800, 240, 67}}; // 21 s
    const std::string midi = test::midiWithNotes(notes);
    for (const AudioFileType type : {AudioFileType::Wav, AudioFileType::Flac, AudioFileType::OggVorbis}) {
        SCOPED_TRACE(std::string(audioFileTypeName(type)));
        ScratchDirectory dir;
        const auto out = dir.path() / "song.out";
        std::vector<double> heard;
        const RenderResult whole = AudioFileRenderer().render(midi, out, type, [&heard](double fraction) {
            heard.push_back(fraction);
            return true;
        });
        ASSERT_TRUE(whole.ok) << whole.error;
        ASSERT_GT(heard.size(), 10u);
        EXPECT_TRUE(std::is_sorted(heard.begin(), heard.end()));
        EXPECT_GE(heard.front(), 0.0);
        EXPECT_LT(heard.front(), 0.1);
        EXPECT_GT(heard.back(), 0.9);
        EXPECT_LE(heard.back(), 1.0);

        const std::string older = test::readBytes(out);
        int calls = 0;
        const RenderResult cancelled =
            AudioFileRenderer().render(midi, out, type, [&calls](double) { return ++calls < 3; });
        EXPECT_FALSE(cancelled.ok);
        EXPECT_TRUE(cancelled.cancelled);
        EXPECT_EQ(cancelled.error, "");
        EXPECT_EQ(calls, 3) << "no call after the one that said stop";
        EXPECT_EQ(dir.names(), Names{"song.out"});
        EXPECT_EQ(test::readBytes(out), older);
    }
}

} // namespace
} // namespace stochord
