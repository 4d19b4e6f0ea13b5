/*
 * Checks how the help file's text is cut into numbered topics and where the program looks for that
 * file. The parser tests feed short texts straight in, and one test loads the shipped file to see
 * that its topics hold real text. The location tests first check the list of candidate paths and
 * then the choice among them on a real folder.
 */
#include "app/HelpFile.h"
#include "app/HelpFileLocation.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace stochord;
namespace fs = std::filesystem;

TEST(HelpFileTest, Parse_SplitsTopicsAtTheirMarks_AndSkipsTheRemarksBefore)
{
    // The first line comes before any mark and is dropped. The blank line stays in topic 868's
    // body, the extra blanks and the carriage return round "Track View" go, and the last line
    // gains the newline it lacks.
    const HelpFile file = HelpFile::Parse("Remarks for the editor.\n"
                                          "@topic 868 Contents\n"
                                          "<p>First</p>\n"
                                          "\n"
                                          "@topic   850   Track View  \r\n"
                                          "<p>Second</p>");

    ASSERT_EQ(file.Topics().size(), 2u);
    EXPECT_EQ(file.Topics()[0].number, 868);
    EXPECT_EQ(file.Topics()[0].title, "Contents");
    EXPECT_EQ(file.Topics()[0].body, "<p>First</p>\n\n");
    EXPECT_EQ(file.Topics()[1].number, 850);
    EXPECT_EQ(file.Topics()[1].title, "Track View");
    EXPECT_EQ(file.Topics()[1].body, "<p>Second</p>\n");
}

TEST(HelpFileTest, Parse_TakesMalformedMarksAsText_AndKeepsTheFirstOfTwoNumbers)
{
    // "x" is no number and "@topicless" is another word, so both lines stay in topic 1's body. The
    // second "@topic 1" does end that body, but its own text, "later", is dropped with it.
    const HelpFile file = HelpFile::Parse("@topic 1 One\n"
                                          "@topic x Not a topic\n"
                                          "@topicless\n"
                                          "@topic 1 Again\n"
                                          "later\n");

    ASSERT_EQ(file.Topics().size(), 1u);
    EXPECT_EQ(file.Find(1)->title, "One");
    EXPECT_EQ(file.Find(1)->body, "@topic x Not a topic\n@topicless\n");
    EXPECT_EQ(file.Find(2), nullptr);
}

TEST(HelpFileTest, Load_FailsForAMissingFile)
{
    EXPECT_FALSE(HelpFile::Load(fs::temp_directory_path() / "stochord-no-such-dir" / "stochord.hlp"));
}

TEST(HelpFileTest, ShippedFile_HoldsEveryTopicTheProgramAsksFor)
{
    const auto file = HelpFile::Load(fs::path(STOCHORD_SOURCE_DIR) / "app" / "help" / "stochord.hlp");

    ASSERT_TRUE(file);
    for (int topic : {850, 851, 854, 855, 866, 867, 868, 870, 875}) {
        const HelpTopic* found = file->Find(topic);
        ASSERT_NE(found, nullptr) << topic;
        EXPECT_FALSE(found->title.empty()) << topic;
        EXPECT_GT(found->body.size(), 200u) << topic; // real text, not a stub
    }
}

TEST(HelpFileLocationTest, Candidates_GoFromTheProgramsFolderToTheInstallLocation)
{
    // The folders are only joined to the file name, with ".." left as it stands; none of these
    // paths has to exist.
    HelpFileSearch search;
    search.executableDir = "/opt/stochord/bin";
    search.buildTreeFile = "/build/app/stochord.hlp";
    search.installedFile = "/usr/share/stochord/stochord.hlp";

    const std::vector<fs::path> expected = {
        "/opt/stochord/bin/stochord.hlp",
        "/opt/stochord/bin/../share/stochord/stochord.hlp",
        "/build/app/stochord.hlp",
        "/usr/share/stochord/stochord.hlp",
    };
    EXPECT_EQ(helpFileCandidates(search), expected);

    search.overridePath = "/home/me/my.hlp"; // named by STOCHORD_HELP: nothing else is looked at
    EXPECT_EQ(helpFileCandidates(search), (std::vector<fs::path>{"/home/me/my.hlp"}));
}

TEST(HelpFileLocationTest, Find_TakesTheFirstRegularFile)
{
    // The process number keeps test runs at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("stochord-help-" + std::to_string(::getpid()));
    // A folder with a fitting name: it exists, but must be passed over because it is not a regular
    // file.
    fs::create_directories(dir / "folder.hlp");
    std::ofstream(dir / "second.hlp") << "@topic 868 x\n";
    std::ofstream(dir / "third.hlp") << "@topic 868 x\n";

    const auto found =
        findHelpFile({dir / "missing.hlp", dir / "folder.hlp", dir / "second.hlp", dir / "third.hlp"});

    EXPECT_EQ(found, dir / "second.hlp");
    EXPECT_FALSE(findHelpFile({dir / "missing.hlp", dir / "folder.hlp"}));
    fs::remove_all(dir);
}
