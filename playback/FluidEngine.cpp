#include "playback/FluidEngine.h"

#include "playback/FluidLog.h"
#include "playback/SoundFont.h"

#include <fluidsynth.h>

#include <charconv>

namespace stochord {

namespace {

constexpr const char* kSynthFailed = "The synthesizer could not be started.";

bool parse(const std::string& text, double& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

bool parse(const std::string& text, int& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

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
    default:
        return false;
    }
}

} // namespace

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
    driver_.reset();
    player_.reset();
    synth_.reset();
    settings_.reset();
}

SequencerResult FluidEngine::start(const std::filesystem::path& soundFont,
                                   std::span<const FluidSetting> settings)
{
    FluidLog::install();
    if (std::string problem = soundFontProblem(soundFont); !problem.empty())
        return SequencerResult::failure(std::move(problem));

    settings_.reset(new_fluid_settings());
    if (!settings_)
        return SequencerResult::failure(kSynthFailed);
    for (const auto& setting : settings) {
        if (!apply(settings_.get(), setting))
            return SequencerResult::failure("The synthesizer does not accept " + setting.name + " = " +
                                            setting.value + ".");
    }
    synth_.reset(new_fluid_synth(settings_.get()));
    if (!synth_)
        return SequencerResult::failure(kSynthFailed);
    if (fluid_synth_sfload(synth_.get(), soundFont.c_str(), 1) == FLUID_FAILED)
        return SequencerResult::failure("SoundFont " + soundFont.string() + " could not be loaded.");
    return SequencerResult::success();
}

SequencerResult FluidEngine::loadMidi(std::string_view midi)
{
    if (!looksLikeMidi(midi))
        return SequencerResult::failure("The MIDI file cannot be read.");
    player_.reset(new_fluid_player(synth_.get()));
    if (!player_)
        return SequencerResult::failure(kSynthFailed);
    if (fluid_player_add_mem(player_.get(), midi.data(), midi.size()) != FLUID_OK)
        return SequencerResult::failure("The MIDI file cannot be read.");
    played_ = false;
    return SequencerResult::success();
}

SequencerResult FluidEngine::startAudioDriver()
{
    driver_.reset(new_fluid_audio_driver(settings_.get(), synth_.get()));
    if (!driver_)
        return SequencerResult::failure("No sound device could be opened.");
    return SequencerResult::success();
}

bool FluidEngine::play()
{
    if (!player_)
        return false;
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
    if (synth_)
        static_cast<void>(fluid_synth_all_sounds_off(synth_.get(), -1));
}

PlayerProgress FluidEngine::progress() const
{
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
    return bytes.size() >= 14 && bytes.substr(0, 4) == "MThd";
}

} // namespace stochord
