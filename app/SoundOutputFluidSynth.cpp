#include "app/SoundOutput.h"

#include "app/ProgramSettings.h"
#include "app/QuitOnSignal.h"
#include "platform/BusyCursor.h"
#include "playback/AudioDriverChoice.h"
#include "playback/FluidSynthSequencer.h"
#include "playback/SoundFont.h"
#include "playback/SynthHost.h"
#include "playback/TSoundOutputDialog.h"
#ifdef STOCHORD_HAVE_MIDI_PORTS
#include "playback/ports/MidiDestination.h"
#include "playback/ports/PortSequencers.h"
#endif

#include <fluidsynth.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace stochord {

namespace {

// What the program plays through now, shared by the factory and the dialog.
struct SoundState {
    std::shared_ptr<ProgramSettings> settings;
    SoundOutputSetting current;
    std::shared_ptr<SynthHost> host;
    SoundOutputSetting hostFor; // the SoundFont and driver the host was made with
};

std::shared_ptr<SynthHost> makeHost(const SoundOutputSetting& setting)
{
    SynthHost::Options options;
    options.soundFont = setting.soundFont;
    options.audioDriver = setting.audioDriver;
    options.onLoaded = [](const SequencerResult& loaded) {
        if (!loaded)
            std::fprintf(stderr, "stochord: %s There will be no sound.\n", loaded.reason.c_str());
    };
    auto host = std::make_shared<SynthHost>(std::move(options));
    host->startLoading();
    return host;
}

// A new SoundFont or driver means a synthesizer of its own; loading starts
// at once, on the host's thread.
void followSetting(SoundState& state)
{
    const auto& want = state.current;
    if (state.host && want.soundFont == state.hostFor.soundFont &&
        want.audioDriver == state.hostFor.audioDriver)
        return;
    state.host = makeHost(want);
    state.hostFor = want;
}

std::vector<std::string> destinationsNow()
{
    std::vector<std::string> texts;
#ifdef STOCHORD_HAVE_MIDI_PORTS
    for (const MidiDestination& d : listMidiDestinations())
        texts.push_back(d.text());
#endif
    return texts;
}

std::vector<std::string> audioDrivers()
{
    fluid_settings_t* settings = new_fluid_settings();
    if (settings == nullptr)
        return {};
    std::vector<std::string> drivers = availableAudioDrivers(settings);
    delete_fluid_settings(settings);
    return drivers;
}

// A remembered port that has gone since: the built-in synthesizer this run,
// and one line saying so.
void fallBackWhenGone(SoundOutputSetting& setting)
{
    if (setting.kind != SoundOutputSetting::Kind::MidiPort || setting.destination.empty())
        return;
    const auto there = destinationsNow();
    if (std::find(there.begin(), there.end(), setting.destination) != there.end())
        return;
    std::fprintf(stderr,
                 "stochord: The MIDI port %s is not there; playing through the built-in synthesizer.\n",
                 setting.destination.c_str());
    setting.kind = SoundOutputSetting::Kind::BuiltIn;
}

// Notes sent to another program ring on there if we end without their
// note-offs: while a take plays to a port, a signal that would end the
// program quits its event loops instead, which stops and closes the port.
class QuitCleanlyWhilePlaying : public Sequencer {
public:
    explicit QuitCleanlyWhilePlaying(std::shared_ptr<Sequencer> port) : port_(std::move(port)) {}

    SequencerResult Open(const std::filesystem::path& midiFile) override { return port_->Open(midiFile); }
    SequencerResult Play(Completion onDone) override
    {
        guard_ = std::make_unique<QuitOnSignal>();
        return port_->Play(std::move(onDone));
    }
    void Stop() override
    {
        port_->Stop();
        guard_.reset();
    }
    void Close() override
    {
        port_->Close();
        guard_.reset();
    }
    std::optional<std::uint32_t> CurrentTick() const override { return port_->CurrentTick(); }
    std::string Interruption() const override { return port_->Interruption(); }

private:
    std::shared_ptr<Sequencer> port_;
    std::unique_ptr<QuitOnSignal> guard_;
};

std::shared_ptr<Sequencer> portSequencer([[maybe_unused]] const SoundOutputSetting& setting)
{
#ifdef STOCHORD_HAVE_MIDI_PORTS
    MidiPortTarget target;
    target.api = setting.portApi == "alsa" ? MidiApi::Alsa : MidiApi::Jack;
    if (const auto destination = parseMidiDestination(setting.destination)) {
        target.api = destination->api;
        target.destination = destination->name;
    }
    return std::make_shared<QuitCleanlyWhilePlaying>(makePortSequencer(target));
#else
    return nullptr;
#endif
}

} // namespace

// One synthesizer for the whole run: it loads with its SoundFont on a worker
// thread of its own from here on, while the window comes up, and every play
// dialog's sequencer plays on it. A Generate that comes before it is ready
// waits under the busy cursor. Should loading fail, the reason is written
// once to stderr and every play dialog's line shows it.
ProgramSound programSound(std::shared_ptr<ProgramSettings> settings)
{
    auto state = std::make_shared<SoundState>();
    state->settings = std::move(settings);
    if (state->settings)
        state->current = state->settings->soundOutput();
    fallBackWhenGone(state->current);
    followSetting(*state);

    ProgramSound sound;
    sound.sequencers = [state]() -> std::shared_ptr<Sequencer> {
        if (state->current.kind == SoundOutputSetting::Kind::MidiPort) {
            if (auto port = portSequencer(state->current))
                return port;
        }
        followSetting(*state);
        if (state->host->isLoading()) {
            const BusyCursor busy;
            static_cast<void>(state->host->waitUntilLoaded());
        }
        return std::make_shared<FluidSynthSequencer>(state->host);
    };
    sound.chooseOutput = [state](TWindow& owner) {
        TSoundOutputDialog::Choices choices;
        choices.audioDrivers = audioDrivers();
        choices.standardSoundFont = chooseSoundFont({}).string();
        choices.destinations = destinationsNow;
        TSoundOutputDialog dialog(&owner, state->current, std::move(choices));
        if (dialog.Execute() != 1)
            return;
        state->current = dialog.Setting();
        followSetting(*state);
        if (state->settings) {
            state->settings->setSoundOutput(state->current);
            state->settings->sync();
        }
    };
    return sound;
}

} // namespace stochord
