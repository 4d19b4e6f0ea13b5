#pragma once

#include "app/TStochordApp.h"
#include "app/TStochordWindow.h"
#include "model/SongState.h"
#include "tests/support/FakeSequencer.h"
#include "tests/support/GuiTest.h"
#include "tests/support/SongMenu.h"

#include <Qt>

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace stochord::test {

// Control and dialog numbers a person meets on the way through a session.
namespace ids {
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
// Track View (401)
inline constexpr int kTrackList = 700;
inline constexpr int kEdit = 253;
inline constexpr int kAdd = 252;
inline constexpr int kGenerate = 276;
// Track settings (402, 406)
inline constexpr int kStart = 300;
inline constexpr int kEnd = 301;
inline constexpr int kDescription = 312;
inline constexpr int kTempoDisplay = 302;
inline constexpr int kVolumeDisplay = 313;
inline constexpr int kChannel = 600;
inline constexpr int kPatch = 601;
inline constexpr int kRhythm = 251;
inline constexpr int kToggle = 267;
inline constexpr int kUniform = 272;
// Rhythm Assignments (403): bar and value display of length code 0..5
constexpr int rhythmBar(int code)
{
    return 802 + code;
}
constexpr int rhythmDisplay(int code)
{
    return 305 + code;
}
// Conditional Rhythm Assignments (407): field of the transition from -> to
constexpr int rhythmField(int from, int to)
{
    return 1000 + 6 * from + to;
}
// Key field (402, 408) or key box (406) of key k
constexpr int key(int k)
{
    return 840 + k;
}
} // namespace ids

// A MIDI file as mido, a reader of its own, sees it.
struct MidiNote {
    unsigned tick = 0;
    int key = 0;
    int velocity = 0;
    int length = -1; // -1: never ended
};
struct MidiTrackSeen {
    std::string name;
    int channel = -1; // 1..16 from the program change; -1 when there is none
    int program = -1;
    std::vector<MidiNote> notes;
};
struct MidiFileSeen {
    std::string error; // mido's complaint; empty when it read the file strictly
    int type = -1;
    int division = -1;
    std::vector<MidiTrackSeen> tracks;
};
MidiFileSeen readWithMido(const std::filesystem::path& file);

std::string readBytes(const std::filesystem::path& file);

// The whole desktop program as main() starts it, offscreen: the application
// object with its main window and accelerators, Generate installed behind the
// Track View's button, a fake sequencer behind every play dialog, and scratch
// folders for song files, exported MIDI files and the temporary ones.
// Everything a person answers is scripted through `driver`; help is there, so
// the start asks nothing.
class SessionTest : public GuiTest {
protected:
    SessionTest();
    ~SessionTest() override;

    // Starts the program, opening `songOnCommandLine` when given.
    TStochordWindow& start(const std::string& songOnCommandLine = {});
    TStochordWindow& window() const;
    SongState& song() const { return songState(); }
    SongMenu menu() const;

    // A key stroke on the main window (its accelerators).
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier);
    // The window's Close, as the window manager sends it.
    void closeWindow();

    // --- script steps, queued where the person meets them -------------
    // Ctrl+R or Ctrl+P opens the Track View; `inside` is what the person does there.
    void inTrackView(Qt::Key accelerator, ScriptedDriver::DialogAction inside);
    // Presses a button that opens dialog `id`, with `inside` scripted for it.
    void open(DialogProbe& from, int button, int id, ScriptedDriver::DialogAction inside);
    // Presses Generate in the Track View: the piece plays to its end on the
    // fake sequencer, then the export question is answered: with Yes and
    // `exportName` typed into "File Save As", or No when there is no name.
    void generate(DialogProbe& trackView, const std::optional<std::string>& exportName);

    std::filesystem::path songPath(const std::string& name) const { return scratch_ / "songs" / name; }
    std::filesystem::path exportPath(const std::string& name) const { return scratch_ / "out" / name; }
    std::vector<std::filesystem::path> temporaryFiles() const;

    std::shared_ptr<FakeSequencer> sequencer = std::make_shared<FakeSequencer>();
    // What the sound output says once, as the program's does of a remembered port that is gone.
    std::string soundNotice;

private:
    std::filesystem::path scratch_;
    std::optional<std::string> savedRuntimeDir_;
    int argc_ = 1;
    char name_[9] = "stochord";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<TStochordApp> application_;
};

// The lines of the Track View's list while it is open.
std::vector<std::string> trackLines(const DialogProbe& trackView);

} // namespace stochord::test
