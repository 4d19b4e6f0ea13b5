#pragma once

#include "model/SongState.h"
#include "platform/TWindow.h"
#include "tests/support/FakeSequencer.h"
#include "tests/support/GuiTest.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace stochord::test {

// Generate on real widgets offscreen: a fake sequencer behind every play
// dialog, the temporary files in a scratch directory of the test's own, and a
// window standing in for the Track View as the owner of everything shown.
class GenerateTest : public GuiTest {
protected:
    GenerateTest();
    ~GenerateTest() override;

    // A random-mode song of one track playing key 0 in quarter notes.
    static SongState songOfMeasures(int measures);

    // Where the generator puts its temporary files in this test.
    std::filesystem::path tempDirectory() const { return scratch_ / "run" / "stochord"; }
    // The temporary files there now.
    std::vector<std::filesystem::path> tempFiles() const;
    // A directory for the exported files.
    std::filesystem::path exportDirectory() const { return scratch_ / "out"; }
    // The files in exportDirectory(), by name.
    std::vector<std::string> exportedNames() const;

    std::shared_ptr<FakeSequencer> sequencer = std::make_shared<FakeSequencer>();
    // Through `this`, so a test may put a fresh fake in `sequencer`.
    SequencerFactory sequencers = [this] { return sequencer; };
    TWindow trackView{nullptr, "Track View"};

private:
    std::filesystem::path scratch_;
    std::optional<std::string> savedRuntimeDir_;
};

std::string readBytes(const std::filesystem::path& file);
void writeBytes(const std::filesystem::path& file, const std::string& bytes);

// Loads the window layer's pictures into a test binary.
void loadPictures();

} // namespace stochord::test
