#include "SongTestSupport.h"

#include "songfile/SongFileName.h"

#include <gtest/gtest.h>

namespace stochord {
namespace {

namespace fs = std::filesystem;
using test::ScratchDirectory;

TEST(SongFileNameFor, ExtensionInOtherLettersFindsOnlyAFileNotADirectory)
{
    ScratchDirectory dir;
    fs::create_directory(dir / "folder.SKD");
    test::writeBytes(dir / "real.SKD", "\xFB");
    fs::create_symlink("real.SKD", dir / "link.Skd");

    // A directory of that name is no song file: the name stays the one chosen,
    // so Save As creates it and Open says the file cannot be opened.
    EXPECT_EQ(SongFileNameFor((dir / "folder").string()), (dir / "folder.skd").string());
    EXPECT_EQ(SongFileNameFor((dir / "link").string()), (dir / "link.Skd").string());
}

} // namespace
} // namespace stochord
