/*
 * Sets up a main window, a clean song and an empty scratch directory before each test, and takes
 * them down afterwards. The song is shared state reached through songState(), which is why both
 * SetUp and TearDown reset it. The helpers that put a song into the program write straight into
 * that state and the window's menu and caption without running a command, and the description
 * helpers read the result back from memory or from disk. A test that wants a named song calls
 * givenNamed before givenSong, because givenSong works out the Save item from the name it finds.
 */
#include "tests/app/files/FileCommandsFixture.h"

#include <unistd.h>

namespace stochord::test {

namespace fs = std::filesystem;

void FileCommandsTest::SetUp()
{
    SongState& state = songState();
    state.tracks.clear();
    state.mode = SongMode::ModeNone;
    state.modified = false;
    state.fileName.clear();

    // The process id and the test's name keep tests that run at the same time out of each other's
    // files.
    directory_ =
        fs::temp_directory_path() / ("stochord-files-" + std::to_string(::getpid()) + "-" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(directory_);
    fs::create_directories(directory_);

    driver.SetHelpAvailable(true);
    window_ = std::make_unique<TStochordWindow>(nullptr, "Stochord");
    // Drops whatever building the window recorded, so a test can count its own interactions from
    // zero.
    driver.ForgetRecord();
}

void FileCommandsTest::TearDown()
{
    GuiTest::TearDown();
    window_.reset();
    fs::remove_all(directory_);
    songState().tracks.clear();
    songState().fileName.clear();
    songState().modified = false;
}

SongMenu FileCommandsTest::menu() const
{
    return songMenuOf(*window_);
}

Track FileCommandsTest::trackNamed(const std::string& description, int startMeasure)
{
    Track track;
    track.setDescription(description);
    track.startMeasure = static_cast<std::uint16_t>(startMeasure);
    track.endMeasure = static_cast<std::uint16_t>(startMeasure + 3);
    track.noteTable.add({255, 24, 50});
    track.rhythmTable.add({255, 2, 99});
    return track;
}

void FileCommandsTest::givenSong(SongMode mode, std::initializer_list<const char*> descriptions,
                                 bool modified)
{
    SongState& state = songState();
    state.tracks.clear();
    int measure = 1;
    for (const char* description : descriptions) {
        state.tracks.insert(trackNamed(description, measure++));
    }
    state.mode = mode;
    state.modified = modified;
    // What the Track View leaves in the menu once it has stored a track.
    window_->EnableMenuItem(CM_SAVE, !state.fileName.empty());
    window_->EnableMenuItem(CM_SAVEAS, true);
    window_->EnableMenuItem(CM_RANDOM, mode == SongMode::ModeRandom);
    window_->EnableMenuItem(CM_CONDITIONAL, mode == SongMode::ModeConditional);
}

void FileCommandsTest::givenNamed(const std::string& fileName)
{
    songState().fileName = fileName;
    window_->SetCaption("Stochord - [" + fileName + "]");
    window_->EnableMenuItem(CM_SAVE, true);
    window_->EnableMenuItem(CM_SAVEAS, true);
}

void FileCommandsTest::givenSongFile(const std::string& path, SongMode mode,
                                     std::initializer_list<const char*> descriptions)
{
    SongState file;
    file.mode = mode;
    int measure = 1;
    for (const char* description : descriptions) {
        file.tracks.insert(trackNamed(description, measure++));
    }
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_EQ(writeSongFile(path, file), SongWriteResult::Ok) << path;
}

std::vector<std::string> FileCommandsTest::descriptionsInFile(const std::string& path)
{
    SongState file;
    // An unreadable file and a song without tracks both give an empty list, so expecting a
    // description also proves that the file could be read.
    if (readSongFile(path, file) != SongReadResult::Ok) {
        return {};
    }
    std::vector<std::string> result;
    for (const Track& track : file.tracks.tracks()) {
        result.push_back(track.descriptionText());
    }
    return result;
}

std::vector<std::string> FileCommandsTest::descriptionsInSong() const
{
    std::vector<std::string> result;
    for (const Track& track : songState().tracks.tracks()) {
        result.push_back(track.descriptionText());
    }
    return result;
}

} // namespace stochord::test
