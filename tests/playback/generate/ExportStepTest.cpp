// The export question after playing: the file dialog, the copy beside the
// chosen name moved into place, and what is shown when it fails.
#include "tests/playback/generate/GenerateFixture.h"

#include "playback/HandleGenerate.h"
#include "playback/OfferMidiExport.h"
#include "resources/CommandIds.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace stochord::test {
namespace {

namespace fs = std::filesystem;

class ExportStepTest : public GenerateTest {
protected:
    // Plays the song to its end while keeping the temporary file's bytes, and
    // answers the question with Yes and the file dialog with `chosen`.
    void expectPlayAndSaveAs(const std::optional<std::string>& chosen)
    {
        driver.ExpectDialog(DLG_PLAY, [this](DialogProbe& probe) {
            const auto files = tempFiles();
            ASSERT_EQ(files.size(), 1u);
            generated = readBytes(files.front());
            sequencer->finishPiece();
            EXPECT_TRUE(probe.WaitUntilClosed());
            whilePlaying();
        });
        driver.ExpectMessageBox(kSaveMidiQuestion, MbResult::Yes);
        driver.ExpectFileDialog(FileDialogKind::SaveAs, chosen);
    }

    std::string generated;
    std::function<void()> whilePlaying = [] {};
};

struct SaveCase {
    const char* chosen;   // in the export directory
    const char* existing; // a file there before, or nullptr
    const char* written;  // the name that gets the bytes
};

TEST_F(ExportStepTest, Yes_WritesTheTemporaryFileUnderTheChosenNameWithMid)
{
    const std::vector<SaveCase> cases = {
        {"tune", nullptr, "tune.mid"},     // no extension: ".mid" appended
        {"tune.txt", nullptr, "tune.mid"}, // another extension replaced
        {"old.MID", "old.mid", "old.mid"}, // an existing file replaced, no question
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.chosen);
        // given
        fs::remove_all(exportDirectory());
        fs::create_directory(exportDirectory());
        if (c.existing != nullptr)
            writeBytes(exportDirectory() / c.existing, "the previous file");
        SongState song = songOfMeasures(3);
        expectPlayAndSaveAs((exportDirectory() / c.chosen).string());

        // when
        HandleGenerate(&trackView, song, sequencers);

        // then
        ASSERT_FALSE(generated.empty());
        EXPECT_EQ(readBytes(exportDirectory() / c.written), generated);
        EXPECT_EQ(generated.substr(0, 4), "MThd");
        EXPECT_EQ(exportedNames(), std::vector<std::string>{c.written});
        EXPECT_TRUE(tempFiles().empty());

        const auto fileDialogs = driver.Recorded(InteractionKind::FileDialog);
        ASSERT_EQ(fileDialogs.size(), 1u);
        EXPECT_EQ(fileDialogs[0].pattern, "*.MID");
        EXPECT_EQ(fileDialogs[0].owner, &trackView);
        EXPECT_EQ(driver.Recorded(InteractionKind::MessageBox).size(), 1u) << "only the question";
        driver.Verify();
        driver.ForgetRecord();
    }
}

TEST_F(ExportStepTest, CancelledFileDialog_WritesNothing)
{
    // given
    SongState song = songOfMeasures(2);
    expectPlayAndSaveAs(std::nullopt);

    // when
    HandleGenerate(&trackView, song, sequencers);

    // then
    EXPECT_TRUE(exportedNames().empty());
    EXPECT_TRUE(tempFiles().empty());
}

TEST_F(ExportStepTest, NameInAMissingFolder_CannotCreateMidiFile)
{
    // given
    SongState song = songOfMeasures(2);
    expectPlayAndSaveAs((exportDirectory() / "missing" / "tune").string());
    driver.ExpectMessageBox("Cannot create MIDI File.\n" +
                                (exportDirectory() / "missing" / "tune.mid").string() +
                                ": No such file or directory",
                            MbResult::Ok);

    // when
    HandleGenerate(&trackView, song, sequencers);

    // then
    const auto boxes = driver.Recorded(InteractionKind::MessageBox);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].caption, "Error!");
    EXPECT_EQ(boxes[1].icon, MbIcon::Exclamation);
    EXPECT_EQ(boxes[1].buttons, MbButtons::Ok);
    EXPECT_FALSE(boxes[1].hasOwner);
    EXPECT_TRUE(exportedNames().empty());
    EXPECT_TRUE(tempFiles().empty());
}

// Lowers this process's file size limit, as a full disk would stop a write;
// SIGXFSZ is ignored so the write fails with EFBIG instead of ending the test.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit lowered{bytes, saved_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = SIG_DFL;
};

TEST_F(ExportStepTest, WriteCutShort_IsReportedAndTheExistingFileStaysAsItWas)
{
    // given: a file of the chosen name, and room for only part of the copy
    // once the temporary file has been written
    const fs::path target = exportDirectory() / "keep.mid";
    writeBytes(target, "the previous file");
    SongState song = songOfMeasures(16);
    std::optional<FileSizeLimit> limit;
    whilePlaying = [&] { limit.emplace(64); };
    expectPlayAndSaveAs(target.string());
    driver.ExpectMessageBox("Cannot write the MIDI file " + target.string() +
                                ".\nFile too large\nAn existing file of that name was left as it was.",
                            MbResult::Ok);

    // when
    HandleGenerate(&trackView, song, sequencers);
    limit.reset();

    // then
    ASSERT_GT(generated.size(), 64u);
    EXPECT_EQ(readBytes(target), "the previous file");
    EXPECT_EQ(exportedNames(), std::vector<std::string>{"keep.mid"}) << "no part file left behind";
    const auto boxes = driver.Recorded(InteractionKind::MessageBox);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].caption, "Error!");
    EXPECT_EQ(boxes[1].icon, MbIcon::Exclamation);
    EXPECT_FALSE(boxes[1].hasOwner);
    EXPECT_TRUE(tempFiles().empty());
}

// The export's file dialog starts where the last export went, else beside
// the song file (the current directory for an untitled song).
TEST_F(ExportStepTest, SaveAsStartsInTheLastExportFolderElseBesideTheSong)
{
    const fs::path piece = exportDirectory() / "piece.mid";
    writeBytes(piece, "MThd");
    const fs::path songs = exportDirectory() / "songs";
    const fs::path kept = exportDirectory() / "kept";
    fs::create_directories(songs);
    fs::create_directories(kept);
    const std::string savedName = songState().fileName;
    lastMidiExportFolder().clear();

    struct Step {
        std::string songFile;              // the song's name at the export
        std::optional<std::string> chosen; // the dialog's answer; nullopt: Cancel
        std::string start;                 // where the dialog must start
    };
    const Step steps[] = {
        {"", std::nullopt, ""},
        {(songs / "tune.skd").string(), std::nullopt, songs.string()},
        {(songs / "tune.skd").string(), (kept / "tune.mid").string(), songs.string()},
        {(songs / "tune.skd").string(), std::nullopt, kept.string()},
        {"", std::nullopt, kept.string()},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.songFile + " -> " + step.start);
        songState().fileName = step.songFile;
        driver.ForgetRecord();
        driver.ExpectMessageBox(kSaveMidiQuestion, MbResult::Yes);
        driver.ExpectFileDialog(FileDialogKind::SaveAs, step.chosen);
        OfferMidiExport(piece, &trackView);
        const auto dialogs = driver.Recorded(InteractionKind::FileDialog);
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0].directory, step.start);
    }
    EXPECT_EQ(readBytes(kept / "tune.mid"), "MThd");
    songState().fileName = savedName;
}

} // namespace
} // namespace stochord::test
