#pragma once

#include "playback/EndOfPiece.h"
#include "playback/Sequencer.h"

#include <fluidsynth/types.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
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

// Owns the FluidSynth objects: settings, a synth with its SoundFont, a player
// holding the MIDI file of the piece and, when sound goes to a device, the
// audio driver. The synth may outlive many pieces. The driver is made last
// and deleted first, as FluidSynth requires, since its thread runs the synth
// and the player's events.
class FluidEngine {
public:
    // Sees each block of sound as it is handed to the audio driver, on the
    // driver's thread.
    using BlockObserver = std::function<void(std::span<const float> left, std::span<const float> right)>;

    FluidEngine();
    ~FluidEngine();
    FluidEngine(const FluidEngine&) = delete;
    FluidEngine& operator=(const FluidEngine&) = delete;

    // Settings and synth with the SoundFont loaded.
    SequencerResult start(const std::filesystem::path& soundFont, std::span<const FluidSetting> settings);
    // A new player holding a copy of the MIDI file's bytes, in place of any
    // earlier one; the audio driver must be closed.
    SequencerResult loadMidi(std::string_view midi);
    void closePlayer();
    // Every channel back to its power-on state and every voice off, as a new
    // piece expects; the audio driver must be closed.
    void reset();

    // The audio driver named: from here the synth plays on FluidSynth's audio
    // thread. On failure `why` gets the last thing FluidSynth said about it.
    bool openAudioDriver(const std::string& name, BlockObserver observer, std::string& why);
    void closeAudioDriver();

    // Plays from the start.
    bool play();
    // Stops the player and silences every channel at once.
    void silence();
    // Moves the playing piece to `tick` (before its last tick); the notes
    // sounding stop.
    bool seek(std::uint32_t tick);
    // Drops the note-ons of the channels whose bit is set as the player sends
    // them, and stops the notes sounding on newly muted channels. A new piece
    // starts with none muted.
    void muteChannels(std::uint16_t channels);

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
    BlockObserver observer_; // read by the driver's thread while it runs
    bool sdlAudio_ = false;  // SDL's audio started for its driver
    bool played_ = false;
    std::atomic<std::uint16_t> mutedChannels_ = 0; // read by the player on the driver's thread

    static int playEvent(void* engine, fluid_midi_event_t* event);
    static int renderForDriver(void* engine, int frames, int fxCount, float* fx[], int outCount,
                               float* out[]);
};

// Checks that the bytes begin as a Standard MIDI File does.
bool looksLikeMidi(std::string_view bytes);

} // namespace stochord
