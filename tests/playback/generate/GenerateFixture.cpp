/*
 * Gives each test its own folders and environment, and provides the helpers that fill and inspect
 * them. The constructor makes a scratch directory and points XDG_RUNTIME_DIR into it; the
 * destructor restores the variable and removes the tree. The listing functions read that same
 * tree, which is how tests see what was written or left behind.
 */
#include "tests/playback/generate/GenerateFixture.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

// Q_INIT_RESOURCE declares the initialiser in the enclosing namespace, so it
// is called from the global one.
static void initResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace stochord::test {

namespace fs = std::filesystem;

GenerateTest::GenerateTest()
{
    // mkdtemp overwrites the six X's in place, so scratch_ is taken from the string only
    // afterwards.
    std::string pattern = (fs::temp_directory_path() / "stochord-generate-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a scratch directory");
    scratch_ = pattern;
    fs::create_directory(scratch_ / "run");
    fs::create_directory(exportDirectory());

    if (const char* saved = std::getenv("XDG_RUNTIME_DIR"))
        savedRuntimeDir_ = saved;
    ::setenv("XDG_RUNTIME_DIR", (scratch_ / "run").c_str(), 1);
}

GenerateTest::~GenerateTest()
{
    if (savedRuntimeDir_)
        ::setenv("XDG_RUNTIME_DIR", savedRuntimeDir_->c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
    std::error_code ignored;
    // A test may have taken rights away from this folder, which would keep remove_all from
    // emptying it. Errors go to a code because an exception leaving a destructor ends the program.
    fs::permissions(scratch_ / "run", fs::perms::owner_all, ignored);
    fs::remove_all(scratch_, ignored);
}

SongState GenerateTest::songOfMeasures(int measures)
{
    SongState song;
    song.mode = SongMode::ModeRandom;
    Track track;
    track.setDescription("Melody");
    track.startMeasure = 1;
    track.endMeasure = static_cast<std::uint16_t>(measures);
    track.noteTable.add({WeightEntry::kFromNone, 0, 1});
    track.rhythmTable.add({WeightEntry::kFromNone, 2, 1});
    song.tracks.insert(track);
    return song;
}

std::vector<fs::path> GenerateTest::tempFiles() const
{
    std::vector<fs::path> files;
    std::error_code error;
    // If the folder does not exist yet, the error code is set and the loop runs zero times, giving
    // an empty list.
    for (const auto& entry : fs::directory_iterator(tempDirectory(), error))
        files.push_back(entry.path());
    return files;
}

std::vector<std::string> GenerateTest::exportedNames() const
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(exportDirectory()))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

std::string readBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& file, const std::string& bytes)
{
    // The temporary stream closes at the end of this statement, so the bytes can be read back on
    // return.
    std::ofstream(file, std::ios::binary) << bytes;
}

void loadPictures()
{
    // A static's initialiser runs once, so repeated calls do nothing more.
    static const bool loaded = (initResources(), true);
    static_cast<void>(loaded);
}

} // namespace stochord::test
