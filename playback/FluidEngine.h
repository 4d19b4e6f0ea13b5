#pragma once

#include "playback/EndOfPiece.h"
#include "playback/Sequencer.h"

#include <fluidsynth/types.h>

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace stochord {

// One FluidSynth setting given as text; its type (string, number, integer)
// is looked up when it is applied.
struct FluidSetting {
    std::string name;
    std::string value;
};

// Owns the FluidSynth objects of one piece: settings, a synth with its
// SoundFont, a player holding the MIDI file and, when sound goes to a device,
// the audio driver. The driver is made last and deleted first, as FluidSynth
// requires, since its thread runs the synth.
class FluidEngine {
public:
    FluidEngine();
    ~FluidEngine();
    FluidEngine(const FluidEngine&) = delete;
    FluidEngine& operator=(const FluidEngine&) = delete;

    // Settings and synth with the SoundFont loaded.
    SequencerResult start(const std::filesystem::path& soundFont, std::span<const FluidSetting> settings);
    // A player holding a copy of the MIDI file's bytes.
    SequencerResult loadMidi(std::string_view midi);
    // The audio driver: from here the synth plays on FluidSynth's audio thread.
    SequencerResult startAudioDriver();

    // Plays from the start.
    bool play();
    // Stops the player and silences every channel at once.
    void silence();

    PlayerProgress progress() const;
    double sampleRate() const;

    fluid_settings_t* settings() const { return settings_.get(); }
    fluid_synth_t* synth() const { return synth_.get(); }
    fluid_player_t* player() const { return player_.get(); }

private:
    struct Deleter {
        void operator()(fluid_settings_t* p) const;
        void operator()(fluid_synth_t* p) const;
        void operator()(fluid_player_t* p) const;
        void operator()(fluid_audio_driver_t* p) const;
    };
    // Members are destroyed bottom up: driver, player, synth, settings.
    std::unique_ptr<fluid_settings_t, Deleter> settings_;
    std::unique_ptr<fluid_synth_t, Deleter> synth_;
    std::unique_ptr<fluid_player_t, Deleter> player_;
    std::unique_ptr<fluid_audio_driver_t, Deleter> driver_;
    bool played_ = false;
};

// Checks that the bytes begin as a Standard MIDI File does.
bool looksLikeMidi(std::string_view bytes);

} // namespace stochord
