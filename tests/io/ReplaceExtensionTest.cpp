#include "io/ReplaceExtension.h"

#include <gtest/gtest.h>

#include <string>

using stochord::ReplaceExtension;

namespace {

struct ExtensionCase {
    const char* path;
    const char* extension;
    const char* expected;
};

const ExtensionCase kCases[] = {
    // The names the File Open and Save As dialogs hand back.
    {R"(C:\MUSIC\SONG.TXT)", ".skd", R"(C:\MUSIC\SONG.skd)"},
    {R"(C:\MUSIC\SONG)", ".skd", R"(C:\MUSIC\SONG.skd)"},
    {R"(C:\MUSIC\SONG.skd)", ".skd", R"(C:\MUSIC\SONG.skd)"},
    {R"(C:\SONGS.V2\JAZZ.SKD)", ".skd", R"(C:\SONGS.V2\JAZZ.skd)"},
    {R"(C:\SONGS.V2\JAZZ)", ".skd", R"(C:\SONGS.V2\JAZZ.skd)"},
    {"/home/me/songs.v2/jazz", ".skd", "/home/me/songs.v2/jazz.skd"},
    {"/home/me/songs.v2/jazz.SKD", ".skd", "/home/me/songs.v2/jazz.skd"},
    // Only the last dot of the name starts the extension.
    {"jazz.v2.SKD", ".skd", "jazz.v2.skd"},
    {"/tmp/a.b.c.d", ".mid", "/tmp/a.b.c.mid"},
    // The drive colon separates like a slash.
    {"C:SONG.TXT", ".skd", "C:SONG.skd"},
    {"C:SONGS.V2", ".skd", "C:SONGS.skd"},
    {"A:", ".skd", "A:.skd"},
    // Mixed separators: the last of either kind counts.
    {R"(/tmp\dir.x/song)", ".skd", R"(/tmp\dir.x/song.skd)"},
    {R"(C:/dir.x\song)", ".skd", R"(C:/dir.x\song.skd)"},
    // Leading dots belong to the name.
    {".hidden", ".skd", ".hidden.skd"},
    {"/home/me/.hidden", ".skd", "/home/me/.hidden.skd"},
    {"/home/me/.hidden.txt", ".skd", "/home/me/.hidden.skd"},
    {"/home/me/..x", ".skd", "/home/me/..x.skd"},
    // A trailing dot is an empty extension.
    {"song.", ".skd", "song.skd"},
    // Degenerate inputs still give a name with the extension.
    {"", ".skd", ".skd"},
    {"/", ".skd", "/.skd"},
    {"song.skd", "", "song"},
    {"song.skd", ".mid", "song.mid"},
};

} // namespace

TEST(ReplaceExtension, ReplacesTheExtensionOfTheLastComponentOnly)
{
    for (const ExtensionCase& c : kCases) {
        // when
        const std::string result = ReplaceExtension(c.path, c.extension);
        // then
        EXPECT_EQ(result, c.expected) << "path \"" << c.path << "\" with \"" << c.extension << "\"";
    }
}

TEST(ReplaceExtension, KeepsPathsOfAnyLength)
{
    // given: a path far beyond the hundred characters of old file name buffers
    std::string directory = "/tmp";
    for (int i = 0; i < 40; ++i) {
        directory += "/folder.v" + std::to_string(i);
    }
    const std::string path = directory + "/a.rather.long.song.name.TXT";

    // when
    const std::string result = ReplaceExtension(path, ".skd");

    // then
    EXPECT_GT(path.size(), 400u);
    EXPECT_EQ(result, directory + "/a.rather.long.song.name.skd");
}
