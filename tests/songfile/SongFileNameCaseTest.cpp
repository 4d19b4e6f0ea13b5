#include "songfile/SongFileName.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <unistd.h>

using stochord::SongFileNameFor;
namespace fs = std::filesystem;

namespace {

// A fresh directory holding empty files of the given names.
class SongFileNameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        directory_ =
            fs::temp_directory_path() / ("stochord-songfilename-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(directory_);
        fs::create_directories(directory_);
    }
    void TearDown() override { fs::remove_all(directory_); }

    void givenFiles(std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            std::ofstream(directory_ / name).put('\xFB');
        }
    }
    std::string in(const char* name) const { return (directory_ / name).string(); }

    fs::path directory_;
};

} // namespace

TEST_F(SongFileNameTest, GivesTheNameWithSkd_WhenThatFileExistsOrNoneDoes)
{
    givenFiles({"both.skd", "both.SKD", "other.SKD"});

    EXPECT_EQ(SongFileNameFor(in("both.SKD")), in("both.skd"));
    EXPECT_EQ(SongFileNameFor(in("new.TXT")), in("new.skd"));
    EXPECT_EQ(SongFileNameFor(in("new")), in("new.skd"));
    // Only the extension's case is forgiven, not the name's.
    EXPECT_EQ(SongFileNameFor(in("OTHER.skd")), in("OTHER.skd"));
    EXPECT_EQ(SongFileNameFor(in("missing-dir/x.SKD")), in("missing-dir/x.skd"));
}

TEST_F(SongFileNameTest, FindsTheFileWhoseExtensionDiffersOnlyInCase)
{
    givenFiles({"SONG.SKD", "mixed.Skd", "jazz.v2.SKD"});

    EXPECT_EQ(SongFileNameFor(in("SONG.SKD")), in("SONG.SKD"));
    EXPECT_EQ(SongFileNameFor(in("SONG.TXT")), in("SONG.SKD"));
    EXPECT_EQ(SongFileNameFor(in("SONG")), in("SONG.SKD"));
    EXPECT_EQ(SongFileNameFor(in("mixed.skd")), in("mixed.Skd"));
    EXPECT_EQ(SongFileNameFor(in("jazz.v2.skd")), in("jazz.v2.SKD"));
}

TEST_F(SongFileNameTest, PrefersTheFileChosen_AmongSeveralCaseVariants)
{
    // given: no "song.skd", but two spellings of its extension side by side,
    // as the dialog lists them both
    givenFiles({"song.SKD", "song.Skd", "tune.SKD", "tune.Skd"});

    // then: each listed file opens as itself; a name with another extension
    // still finds one of them
    EXPECT_EQ(SongFileNameFor(in("song.SKD")), in("song.SKD"));
    EXPECT_EQ(SongFileNameFor(in("song.Skd")), in("song.Skd"));
    EXPECT_EQ(SongFileNameFor(in("tune.Skd")), in("tune.Skd"));
    EXPECT_EQ(SongFileNameFor(in("song.TXT")), in("song.SKD"));
}

TEST_F(SongFileNameTest, AFolderWithTheSkdName_GivesWayToTheFileInOtherLetters)
{
    // given: "song.skd" is a folder; the song file is "song.SKD"
    fs::create_directories(directory_ / "song.skd");
    givenFiles({"song.SKD"});

    EXPECT_EQ(SongFileNameFor(in("song.SKD")), in("song.SKD"));
    EXPECT_EQ(SongFileNameFor(in("song")), in("song.SKD"));
    // with no file to give way to, the name stays as it is
    fs::create_directories(directory_ / "alone.skd");
    EXPECT_EQ(SongFileNameFor(in("alone.SKD")), in("alone.skd"));
}

TEST(SongFileName, LeavesARelativeNameRelative)
{
    // The current directory rarely holds such a file; either way the answer keeps the form.
    EXPECT_EQ(SongFileNameFor("no-such-song-here.TXT"), "no-such-song-here.skd");
}
