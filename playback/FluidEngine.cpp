/*
 * Runs one FluidSynth synth from its settings to the sound it gives. start() makes settings and
 * synth and loads the SoundFont; loadMidi() then ties a fresh player to that synth, and
 * openAudioDriver() starts the thread that pulls sound out of it. On that thread the player's
 * events pass through playEvent(), which reads the mute mask, and with an observer the blocks pass
 * through renderForDriver(). Both callbacks hold a raw pointer to the engine, so it must outlive
 * its player and driver.
 */
#include "playback/FluidEngine.h"

#include "playback/FluidLog.h"
#include "playback/SoundFont.h"

#include <fluidsynth.h>
#ifdef STOCHORD_HAVE_SDL2
#include <SDL.h>
#endif

#include <algorithm>
#include <charconv>

namespace stochord {

namespace {

constexpr const char* kSynthFailed = "The synthesizer could not be started.";

// The whole text must be the number: "0.5" passes, while "0.5 s", "0,5" and an empty text fail.
// from_chars ignores the locale, so the decimal sign is a point everywhere.
bool parse(const std::string& text, double& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// Same rule for integers: "0.5" stops at the point and is refused, as is a number too large for an
// int.
bool parse(const std::string& text, int& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// FluidSynth's own type for the name picks the setter, so "64" becomes a string, a double or an
// int as the setting needs.
bool apply(fluid_settings_t* settings, const FluidSetting& setting)
{
    const char* name = setting.name.c_str();
    switch (fluid_settings_get_type(settings, name)) {
    case FLUID_STR_TYPE:
        return fluid_settings_setstr(settings, name, setting.value.c_str()) == FLUID_OK;
    case FLUID_NUM_TYPE: {
        double value = 0.0;
        return parse(setting.value, value) && fluid_settings_setnum(settings, name, value) == FLUID_OK;
    }
    case FLUID_INT_TYPE: {
        int value = 0;
        return parse(setting.value, value) && fluid_settings_setint(settings, name, value) == FLUID_OK;
    }
    // Names FluidSynth doesn't know have no type and end here, so a misspelt setting makes start()
    // fail.
    default:
        return false;
    }
}

// The last error FluidSynth (or ALSA under it) logged since `mark`, else its
// last message of any kind.
std::string lastComplaintSince(std::uint64_t mark)
{
    const auto messages = FluidLog::since(mark);
    // Searches from the newest message back. With an error followed by an info line, the error is
    // returned although it is not the last message.
    const auto error = std::find_if(messages.rbegin(), messages.rend(), [](const FluidLog::Message& m) {
        return m.level == FluidLog::Level::Error || m.level == FluidLog::Level::Panic;
    });
    if (error != messages.rend())
        return error->text;
    return messages.empty() ? "it gave no reason" : messages.back().text;
}

} // namespace

// The deleters are defined here because the header includes just FluidSynth's types, not the
// functions that delete them.
void FluidEngine::Deleter::operator()(fluid_settings_t* p) const
{
    delete_fluid_settings(p);
}
void FluidEngine::Deleter::operator()(fluid_synth_t* p) const
{
    delete_fluid_synth(p);
}
void FluidEngine::Deleter::operator()(fluid_player_t* p) const
{
    delete_fluid_player(p);
}
void FluidEngine::Deleter::operator()(fluid_audio_driver_t* p) const
{
    delete_fluid_audio_driver(p);
}

FluidEngine::FluidEngine() = default;

FluidEngine::~FluidEngine()
{
    // Stops the driver's thread before the player and synth it uses go. The member order alone
    // would not give back SDL's audio; closeAudioDriver() does.
    closeAudioDriver();
    player_.reset();
    synth_.reset();
    settings_.reset();
}

SequencerResult FluidEngine::start(const std::filesystem::path& soundFont,
                                   std::span<const FluidSetting> settings)
{
    // Comes before the first FluidSynth call so that messages from the steps below are already
    // caught.
    FluidLog::install();
    if (std::string problem = soundFontProblem(soundFont); !problem.empty())
        return SequencerResult::failure(std::move(problem));

    settings_.reset(new_fluid_settings());
    if (!settings_)
        return SequencerResult::failure(kSynthFailed);
    // Applied in order, so of two settings with the same name the later one wins. This has to be
    // done before the synth is made, which reads them as it is created.
    for (const auto& setting : settings) {
        if (!apply(settings_.get(), setting))
            return SequencerResult::failure("The synthesizer does not accept " + setting.name + " = " +
                                            setting.value + ".");
    }
    synth_.reset(new_fluid_synth(settings_.get()));
    if (!synth_)
        return SequencerResult::failure(kSynthFailed);
    // Needs a name: an unnamed object would be gone before the load below begins.
    const FluidLog::GlibMessages quiet;
    // The 1 makes the channels choose their presets again, now from this SoundFont.
    if (fluid_synth_sfload(synth_.get(), soundFont.c_str(), 1) == FLUID_FAILED)
        return SequencerResult::failure("SoundFont " + soundFont.string() + " could not be loaded.");
    return SequencerResult::success();
}

SequencerResult FluidEngine::loadMidi(std::string_view midi)
{
    // The earlier player goes before the bytes are checked, so a refused file does not leave the
    // last piece playable.
    player_.reset();
    if (!looksLikeMidi(midi))
        return SequencerResult::failure("The MIDI file cannot be read.");
    if (!synth_)
        return SequencerResult::failure(kSynthFailed);
    player_.reset(new_fluid_player(synth_.get()));
    if (!player_)
        return SequencerResult::failure(kSynthFailed);
    if (fluid_player_add_mem(player_.get(), midi.data(), midi.size()) != FLUID_OK)
        return SequencerResult::failure("The MIDI file cannot be read.");
    // Every event passes here on its way to the synth, so muted channels can drop their notes.
    mutedChannels_ = 0;
    // Takes the place of the player's default handler, which sends events straight to the synth;
    // playEvent() has to do that itself.
    if (fluid_player_set_playback_callback(player_.get(), playEvent, this) != FLUID_OK)
        return SequencerResult::failure(kSynthFailed);
    // Lets the first play() start without a seek.
    played_ = false;
    return SequencerResult::success();
}

void FluidEngine::closePlayer()
{
    player_.reset();
}

void FluidEngine::reset()
{
    // A failed reset leaves only the state the last piece left behind.
    if (synth_)
        static_cast<void>(fluid_synth_system_reset(synth_.get()));
}

bool FluidEngine::openAudioDriver(const std::string& name, BlockObserver observer, std::string& why)
{
    closeAudioDriver();
    if (!synth_ || fluid_settings_setstr(settings_.get(), "audio.driver", name.c_str()) != FLUID_OK) {
        why = "FluidSynth has no such driver";
        return false;
    }
#ifdef STOCHORD_HAVE_SDL2
    // FluidSynth leaves starting SDL's audio to the program.
    if (name == "sdl2") {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            why = std::string("SDL could not start its audio: ") + SDL_GetError();
            return false;
        }
        // From here closeAudioDriver() owes SDL one quit, even if the driver below cannot be made.
        sdlAudio_ = true;
    }
#endif
    // Taken just before the attempt, so that `why` does not quote a message from an earlier one.
    const std::uint64_t mark = FluidLog::mark();
    // Stored before the driver exists, because its thread may ask for the first block at once.
    observer_ = std::move(observer);
    if (observer_)
        driver_.reset(new_fluid_audio_driver2(settings_.get(), renderForDriver, this));
    else
        driver_.reset(new_fluid_audio_driver(settings_.get(), synth_.get()));
    if (driver_)
        return true;
    why = lastComplaintSince(mark);
    // There is no driver to delete here, but the observer and SDL's audio still have to be given
    // up.
    closeAudioDriver();
    return false;
}

void FluidEngine::closeAudioDriver()
{
    // Deleting the driver ends its thread. Clearing the observer or stopping SDL before that would
    // pull them away from a callback still running.
    driver_.reset();
    observer_ = nullptr;
#ifdef STOCHORD_HAVE_SDL2
    if (sdlAudio_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
#endif
    // Keeps a second close from quitting SDL's audio twice.
    sdlAudio_ = false;
}

int FluidEngine::renderForDriver(void* data, int frames, int, float*[], int outCount, float* out[])
{
    auto* engine = static_cast<FluidEngine*>(data);
    // With fewer than two buffers there is no left and right pair to show, so the observer is not
    // called.
    if (outCount < 2)
        return fluid_synth_process(engine->synth_.get(), frames, 0, nullptr, outCount, out);
    // The driver's buffers come zeroed; the reverb and chorus are mixed into
    // them, as with the driver's own rendering.
    float* effects[] = {out[0], out[1], out[0], out[1]};
    // The four effect buffers are reverb left and right, then chorus left and right; both pairs
    // point at the two output channels.
    const int status = fluid_synth_process(engine->synth_.get(), frames, 4, effects, outCount, out);
    if (status == FLUID_OK) {
        const auto length = static_cast<std::size_t>(frames);
        // The spans point into the driver's buffers, so an observer that wants the sound later
        // must copy it.
        engine->observer_(std::span<const float>(out[0], length), std::span<const float>(out[1], length));
    }
    return status;
}

bool FluidEngine::play()
{
    if (!player_)
        return false;
    // A player that has run before goes on from where it stopped, so it is sent back to tick 0
    // first.
    if (played_ && fluid_player_seek(player_.get(), 0) != FLUID_OK)
        return false;
    played_ = true;
    return fluid_player_play(player_.get()) == FLUID_OK;
}

void FluidEngine::silence()
{
    // Nothing to report here: a player that will not stop is silenced anyway
    // by turning every voice off.
    if (player_)
        static_cast<void>(fluid_player_stop(player_.get()));
    // Channel -1 means all channels. Unlike the notes-off in seek(), this cuts the voices without
    // their release. It follows the player's stop, since a running player could start new notes
    // after the cut.
    if (synth_)
        static_cast<void>(fluid_synth_all_sounds_off(synth_.get(), -1));
}

bool FluidEngine::seek(std::uint32_t tick)
{
    if (!player_ || !synth_)
        return false;
    const int total = fluid_player_get_total_ticks(player_.get());
    // With a total of 1920, ticks 0 to 1919 are accepted and 1920 is refused. Testing for a
    // positive total first makes the cast sound, and a tick below the total fits the int passed
    // on.
    if (total <= 0 || tick >= static_cast<std::uint32_t>(total))
        return false;
    if (fluid_player_seek(player_.get(), static_cast<int>(tick)) != FLUID_OK)
        return false;
    // The note-offs of the sounding notes belong to the place just left and may not be played any
    // more.
    static_cast<void>(fluid_synth_all_notes_off(synth_.get(), -1));
    return true;
}

void FluidEngine::muteChannels(std::uint16_t channels)
{
    // The new mask is in force before the notes are stopped, so a note-on arriving in between is
    // already dropped. Going from 0b0011 to 0b0110 gives 0b0100 as newly muted: channel 2 is
    // stopped, channel 1 was muted already, and channel 0 sounds again from its next note-on.
    const std::uint16_t before = mutedChannels_.exchange(channels);
    const auto newlyMuted = static_cast<std::uint16_t>(channels & ~before);
    for (int channel = 0; synth_ && channel < 16; ++channel) {
        if ((newlyMuted >> channel & 1) != 0)
            static_cast<void>(fluid_synth_all_notes_off(synth_.get(), channel));
    }
}

int FluidEngine::playEvent(void* data, fluid_midi_event_t* event)
{
    auto* engine = static_cast<FluidEngine*>(data);
    constexpr int kNoteOn = 0x90;
    const int channel = fluid_midi_event_get_channel(event);
    // Just note-ons are held back. Program changes and controllers still reach the synth, so a
    // channel has the right sound when it is unmuted. The range check keeps the shift within the
    // 16 bits of the mask.
    if (fluid_midi_event_get_type(event) == kNoteOn && channel >= 0 && channel < 16 &&
        (engine->mutedChannels_.load() >> channel & 1) != 0)
        return FLUID_OK;
    return fluid_synth_handle_midi_event(engine->synth_.get(), event);
}

PlayerProgress FluidEngine::progress() const
{
    // Without a player or synth the matching fields keep their defaults. The values are read one
    // after another, so they may be slightly apart while the driver runs.
    PlayerProgress now;
    if (player_) {
        now.done = fluid_player_get_status(player_.get()) == FLUID_PLAYER_DONE;
        now.tick = fluid_player_get_current_tick(player_.get());
        now.totalTicks = fluid_player_get_total_ticks(player_.get());
    }
    if (synth_)
        now.activeVoices = fluid_synth_get_active_voice_count(synth_.get());
    return now;
}

double FluidEngine::sampleRate() const
{
    double rate = 44100.0;
    if (settings_ && fluid_settings_getnum(settings_.get(), "synth.sample-rate", &rate) != FLUID_OK)
        rate = 44100.0;
    return rate;
}

bool looksLikeMidi(std::string_view bytes)
{
    // 14 bytes are the whole header chunk: a 4-byte tag, a 4-byte length and 6 bytes of data. The
    // tracks are not looked at.
    return bytes.size() >= 14 && bytes.substr(0, 4) == "MThd";
}

} // namespace stochord
