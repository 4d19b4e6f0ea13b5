#pragma once

#include "app/TStochordWindow.h"
#include "model/SongState.h"
#include "resources/CommandIds.h"
#include "songfile/SongFile.h"
#include "tests/support/GuiTest.h"
#include "tests/support/SongMenu.h"

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace stochord::test {

inline constexpr SongMenu kMenuAtStart{false, false, true, true};

// A main window on a fresh song, a scratch directory for song files, and
// small helpers to set the scene. Help is available, so the window's start
// asks nothing.
class FileCommandsTest : public GuiTest {
protected:
    void SetUp() override;
    void TearDown() override;

    TStochordWindow& window() { return *window_; }
    SongState& song() { return songState(); }
    SongMenu menu() const;
    std::string pathOf(const std::string& name) const { return (directory_ / name).string(); }

    // A track whose description names it, so songs can be told apart.
    static Track trackNamed(const std::string& description, int startMeasure = 1);
    // Puts a song with these tracks and mode into the program, as editing would.
    void givenSong(SongMode mode, std::initializer_list<const char*> descriptions, bool modified);
    // As if the song had been opened from or saved as `fileName`.
    void givenNamed(const std::string& fileName);
    // Writes a song file on disk (not through the window).
    void givenSongFile(const std::string& path, SongMode mode,
                       std::initializer_list<const char*> descriptions);
    // The descriptions of the song read back from `path`; empty when unreadable.
    static std::vector<std::string> descriptionsInFile(const std::string& path);
    std::vector<std::string> descriptionsInSong() const;

private:
    std::filesystem::path directory_;
    std::unique_ptr<TStochordWindow> window_;
};

} // namespace stochord::test
