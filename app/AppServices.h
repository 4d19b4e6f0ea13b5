#pragma once

#include "dialogs/TrackViewHistory.h"
#include "platform/PlatformServices.h"
#include "playback/AudioFile.h"
#include "playback/Sequencer.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace stochord {

class ProgramSettings;
class TWindow;

// Renders a take's MIDI bytes to a sound file of `type` at `out` through the
// built-in synthesizer (with `normalize`, peaking at -1 dBFS), telling
// `progress` how far it has come.
using AudioRenderer =
    std::function<RenderResult(std::string_view midi, const std::filesystem::path& out, AudioFileType type,
                               bool normalize, const RenderProgress& progress)>;

// Everything the program plugs into its layers, built once in main() and
// handed to the application object; tests build their own. Empty members
// take the standard behaviour.
struct AppServices {
    // The interaction driver and the help engine (the window layer's).
    PlatformServices platform;
    // The sequencer each Generate plays through; empty: the silent one.
    SequencerFactory sequencers;
    // How the Edit commands open the Track View (dialog 401) modally over the
    // main window; empty: the Track View whose Generate generates the
    // program's song and plays it through `sequencers`.
    std::function<void(TWindow& mainWindow)> openTrackView;
    // Edit, "Sound Output...": runs the dialog over the main window and puts
    // its choice into force; empty: the command says there is no choice.
    std::function<void(TWindow& mainWindow)> chooseSoundOutput;
    // What the program remembers between runs (window place, last folders);
    // empty: nothing is remembered, as in tests.
    std::shared_ptr<ProgramSettings> settings;
    // What File, Export Take as Audio renders with; empty: the build has no sound.
    AudioRenderer renderAudio;
    // A line about the sound output the window should say once, after a
    // take started (the remembered MIDI port is not there, so the built-in
    // synthesizer plays); empty when there is none. Empty function: never.
    std::function<std::string()> soundNotices;
};

// All members empty, for windows made without an application object.
const AppServices& standardServices();

class TakeFeed;

// Opens the Track View as `services` say; its Generate hands each take to
// `takes` when there is one, and its edits are steps of `history`.
void openTrackView(const AppServices& services, TWindow& mainWindow, TakeFeed* takes = nullptr,
                   const TrackViewHistory& history = {});

} // namespace stochord
