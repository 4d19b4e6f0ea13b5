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
#include <set>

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
                                       bool normalize, const RenderProgress& progress) {
            ++renders_;
            normalized_ = normalize;
            AudioFileRenderer renderer;
            renderer.setNormalize(normalize);
            return renderer.render(midi, out, type, progress);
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
    bool normalized_ = false; // what the last render was asked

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

// Both exports offer "<song> - take N" with the last type chosen, in the
// folder the last export went to; "Normalize to -1 dBFS" holds from one
// export to the next (the renderer's own tests hold the peak to it).
TEST_F(ExportAudioTest, SuggestsSongTakeNamesInTheLastExportFolder_AndNormalizeHolds)
{
    givenTake(2);
    songState().fileName = (dir.path() / "My Song.skd").string();
    const auto lastFileDialog = [this] {
        const auto dialogs = driver.Recorded(InteractionKind::FileDialog);
        return dialogs.empty() ? test::Interaction() : dialogs.back();
    };
    const std::string out = (dir.path() / "out").string();
    fs::create_directory(out);

    driver.ExpectFileDialog(FileDialogKind::SaveAs, out + "/loud.flac", true);
    ASSERT_TRUE(window().ChooseMenuItem(CM_EXPORT_AUDIO));
    test::Interaction dialog = lastFileDialog();
    EXPECT_EQ(dialog.suggestedName, "My Song - take 1.wav");
    ASSERT_TRUE(dialog.check.has_value());
    EXPECT_EQ(dialog.check->caption, "Normalize to \u22121 dBFS");
    EXPECT_TRUE(window().NormalizesAudio());
    EXPECT_TRUE(normalized_);
    ASSERT_TRUE(fs::exists(out + "/loud.flac"));

    driver.ExpectFileDialog(FileDialogKind::SaveAs, out + "/loud.wav");
    ASSERT_TRUE(window().ChooseMenuItem(CM_EXPORT_AUDIO));
    dialog = lastFileDialog();
    EXPECT_EQ(dialog.suggestedName, "My Song - take 1.flac") << "the type chosen last";
    EXPECT_EQ(dialog.types.front().extension, "flac") << "and chosen in the list";
    EXPECT_EQ(dialog.directory, out);
    ASSERT_TRUE(dialog.check.has_value());
    EXPECT_TRUE(dialog.check->checked) << "the box as it was left";
    EXPECT_TRUE(normalized_);

    driver.ExpectFileDialog(FileDialogKind::SaveAs, std::nullopt);
    ASSERT_TRUE(window().ChooseMenuItem(CM_TAKE_EXPORT));
    dialog = lastFileDialog();
    EXPECT_EQ(dialog.suggestedName, "My Song - take 1.mid");
    EXPECT_EQ(dialog.directory, out) << "where the audio went";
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
    std::string chosenBefore = "wav"; // at the start WAV is chosen in the list; then the type last written
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        driver.ExpectFileDialog(FileDialogKind::SaveAs, (dir.path() / c.chosen).string());

        ASSERT_TRUE(window().ChooseMenuItem(CM_EXPORT_AUDIO));

        const auto dialogs = driver.Recorded(InteractionKind::FileDialog);
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0].caption, "Export Take as Audio");
        ASSERT_EQ(dialogs[0].types.size(), 3u);
        std::set<std::string> offered;
        for (const auto& type : dialogs[0].types)
            offered.insert(type.extension);
        EXPECT_EQ(offered, (std::set<std::string>{"wav", "flac", "ogg"}));
        EXPECT_EQ(dialogs[0].types[0].extension, chosenBefore) << "chosen in the list at the start";
        const std::string written = fs::path(c.written).extension().string().substr(1);
        if (written == "wav" || written == "flac" || written == "ogg")
            chosenBefore = written;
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
