// File, Export Take as Audio on the real main window, offscreen, with the
// real renderer: grayed without a take, each kind of file by the chosen
// name, read back with sox; Cancel and failures leave nothing behind.
#include "app/FileCommandMessages.h"
#include "app/SongView.h"
#include "app/TStochordWindow.h"
#include "generator/SongWriter.h"
#include "model/SongState.h"
#include "playback/AudioFileRenderer.h"
#include "resources/CommandIds.h"
#include "take/TakeReader.h"
#include "tests/support/GuiTest.h"
#include "tests/support/core/ScratchDirectory.h"
#include "tests/support/core/SoxReading.h"
#include "tests/support/core/TrackBuilder.h"

#include <QApplication>
#include <QProgressDialog>
#include <QTimer>

#include <fstream>

namespace stochord::test {
namespace {

namespace fs = std::filesystem;

// One track of quarter notes, 4/4 at 120: two seconds a measure.
SongState songOfMeasures(std::uint16_t measures)
{
    return makeSong(SongMode::ModeRandom, {{.description = "Line",
                                            .startMeasure = 1,
                                            .endMeasure = measures,
                                            .notes = {{255, 24, 50}, {255, 28, 30}},
                                            .rhythms = {{255, 2, 99}}}});
}

class ExportAudioTest : public GuiTest {
protected:
    ExportAudioTest()
    {
        services_.renderAudio = [this](std::string_view midi, const fs::path& out, AudioFileType type,
                                       const RenderProgress& progress) {
            ++renders_;
            return AudioFileRenderer().render(midi, out, type, progress);
        };
        songState() = SongState{};
        driver.SetHelpAvailable(true);
        window_ = std::make_unique<TStochordWindow>(nullptr, "Stochord", services_);
        window_->Widget()->resize(700, 400);
        window_->Widget()->show();
        driver.ForgetRecord();
    }
    ~ExportAudioTest() override
    {
        window_.reset();
        songState() = SongState{};
    }

    TStochordWindow& window() { return *window_; }

    // The song in the program and its first take in the view, as Generate leaves them.
    void givenTake(std::uint16_t measures)
    {
        songState() = songOfMeasures(measures);
        window().View()->SongReplaced();
        const std::string midi = firstGenerateMidi(songState(), 0);
        TakeReadResult read = readTake(midi);
        ASSERT_TRUE(read.ok);
        window().Takes().publishTake(std::move(read.take), midi);
    }

    ScratchDirectory dir;
    int renders_ = 0;

private:
    AppServices services_;
    std::unique_ptr<TStochordWindow> window_;
};

// As Export Take as MIDI: the take the history is on, also once the song's
// tracks have changed and the view no longer shows it.
TEST_F(ExportAudioTest, Grayed_UntilThereIsATake_ThenTheHistorysTakeEvenWhenTheSongChanged)
{
    EXPECT_FALSE(window().IsMenuItemEnabled(CM_EXPORT_AUDIO));
    window().CallCommandHandler(CM_EXPORT_AUDIO); // even sent, it does nothing
    EXPECT_TRUE(driver.Record().empty());

    givenTake(2);
    EXPECT_TRUE(window().IsMenuItemEnabled(CM_EXPORT_AUDIO));
    EXPECT_EQ(window().IsMenuItemEnabled(CM_EXPORT_AUDIO), window().IsMenuItemEnabled(CM_TAKE_EXPORT));

    songState().tracks.insert(songOfMeasures(3).tracks.at(0)); // the take's tracks are no more
    window().View()->SongChanged();
    EXPECT_EQ(window().View()->CurrentTake(), nullptr);
    EXPECT_TRUE(window().IsMenuItemEnabled(CM_EXPORT_AUDIO));
    const std::string out = (dir.path() / "changed.wav").string();
    driver.ExpectFileDialog(FileDialogKind::SaveAs, out);
    window().CallCommandHandler(CM_EXPORT_AUDIO);
    EXPECT_TRUE(fs::exists(out));
    EXPECT_EQ(renders_, 1);
}

TEST_F(ExportAudioTest, ChosenName_GivesWavFlacOrOggVorbis_AsSoxReadsThem)
{
    if (!soxAvailable())
        GTEST_SKIP() << "sox with Ogg Vorbis (libsox-fmt-all) is not installed";
    givenTake(4); // eight seconds
    struct KindCase {
        std::string chosen;
        std::string written;
        std::string type;
    };
    const KindCase cases[] = {
        {"take.wav", "take.wav", "wav"},    {"take.flac", "take.flac", "flac"},
        {"take.ogg", "take.ogg", "vorbis"}, {"TAKE.OGA", "TAKE.OGA", "vorbis"},
        {"take", "take.wav", "wav"}, // no extension: WAV, and the name says so
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        driver.ExpectFileDialog(FileDialogKind::SaveAs, (dir.path() / c.chosen).string());

        ASSERT_TRUE(window().ChooseMenuItem(CM_EXPORT_AUDIO));

        const auto dialogs = driver.Recorded(InteractionKind::FileDialog);
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0].caption, "Export Take as Audio");
        ASSERT_EQ(dialogs[0].types.size(), 3u);
        EXPECT_EQ(dialogs[0].types[0].extension, "wav") << "WAV is chosen at the start";
        EXPECT_EQ(dialogs[0].types[1].extension, "flac");
        EXPECT_EQ(dialogs[0].types[2].extension, "ogg");
        EXPECT_TRUE(driver.Recorded(InteractionKind::MessageBox).empty());
        const auto sound = soxRead(dir.path() / c.written);
        ASSERT_TRUE(sound);
        EXPECT_EQ(sound->type, c.type);
        EXPECT_EQ(sound->channels, 2);
        EXPECT_GE(sound->seconds, 8.0);
        EXPECT_LE(sound->seconds, 12.0);
        EXPECT_GT(sound->rms, 0.001) << "not silence";
        fs::remove(dir.path() / c.written);
        EXPECT_EQ(dir.names(), std::vector<std::string>{}) << "nothing left beside it";
        driver.ForgetRecord();
    }
    // The next export starts where the last one went.
    driver.ExpectFileDialog(FileDialogKind::SaveAs, std::nullopt);
    window().CallCommandHandler(CM_EXPORT_AUDIO);
    EXPECT_EQ(driver.Recorded(InteractionKind::FileDialog).at(0).directory, dir.path().string());
}

TEST_F(ExportAudioTest, CancelInTheProgressDialog_LeavesNothing_AndAnOlderFileAsItWas)
{
    givenTake(300); // ten minutes of sound: long enough for the dialog to show
    const fs::path out = dir.path() / "long.flac";
    {
        std::ofstream older(out);
        older << "older";
    }
    bool shown = false;
    QTimer watcher;
    watcher.setInterval(20);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (auto* progress : window().Widget()->findChildren<QProgressDialog*>()) {
            if (progress->isVisible() && !shown) {
                shown = true;
                EXPECT_EQ(progress->windowTitle().toStdString(), std::string(kExportAudioCaption));
                EXPECT_EQ(progress->labelText().toStdString(), "Writing long.flac...");
                progress->cancel();
            }
        }
    });
    watcher.start();
    driver.ExpectFileDialog(FileDialogKind::SaveAs, out.string());

    ASSERT_TRUE(window().ChooseMenuItem(CM_EXPORT_AUDIO));

    EXPECT_TRUE(shown) << "a long take shows its progress";
    EXPECT_EQ(dir.names(), std::vector<std::string>{"long.flac"});
    std::ifstream older(out);
    std::string text;
    older >> text;
    EXPECT_EQ(text, "older");
    EXPECT_TRUE(driver.Recorded(InteractionKind::MessageBox).empty()) << "a cancel is no failure";
}

TEST_F(ExportAudioTest, UnwritableFolder_IsReported_AndNoSoundInTheBuildIsSaid)
{
    givenTake(1);
    const std::string out = (dir.path() / "no-folder" / "take.ogg").string();
    driver.ExpectFileDialog(FileDialogKind::SaveAs, out);
    driver.ExpectMessageBox("Cannot write Ogg Vorbis file " + out + ": No such file or directory.");
    window().CallCommandHandler(CM_EXPORT_AUDIO);
    driver.Verify();
    EXPECT_EQ(driver.Recorded(InteractionKind::MessageBox).at(0).caption, "Error!");

    // A window without a renderer, as a build without sound makes it.
    auto silent = std::make_unique<TStochordWindow>(nullptr, "Stochord");
    const std::string midi = firstGenerateMidi(songState(), 0);
    TakeReadResult read = readTake(midi);
    silent->Takes().publishTake(std::move(read.take), midi);
    driver.ExpectMessageBox(std::string(kExportAudioNoSound));
    silent->CallCommandHandler(CM_EXPORT_AUDIO);
}

} // namespace
} // namespace stochord::test
