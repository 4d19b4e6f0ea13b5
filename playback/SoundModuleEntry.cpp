// The sound module: the synthesizer host and its sequencers, and the MIDI
// ports, behind one entry point, for a program that loads FluidSynth (and
// JACK and ALSA) only when it wants sound.
#include "playback/AudioDriverChoice.h"
#include "playback/AudioFileRenderer.h"
#include "playback/FluidSynthSequencer.h"
#include "playback/SoundFont.h"
#include "playback/SoundSession.h"
#include "playback/SynthHost.h"
#ifdef STOCHORD_HAVE_MIDI_PORTS
#include "playback/ports/MidiDestination.h"
#include "playback/ports/PortSequencers.h"
#endif

#include <fluidsynth.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace stochord {
namespace {

// The host comes back unloaded: loading begins with startLoading() or the first wait. Empty fields
// pass through as they are, since SynthHost itself resolves them to its defaults.
std::shared_ptr<SynthHost> makeHost(const SoundOutputSetting& setting)
{
    SynthHost::Options options;
    options.soundFont = setting.soundFont;
    options.audioDriver = setting.audioDriver;
    return std::make_shared<SynthHost>(std::move(options));
}

// mutex_ guards setting_ and host_. The host is shared, so one that configure() replaces lives on
// while a sequencer or a waiting load() still holds it.
class SynthHostSession final : public SoundSession {
public:
    // host() copies the pointer and lets go of the lock before the wait, so a long load does not
    // block configure() or makeSequencer().
    SequencerResult load() override { return host()->waitUntilLoaded(); }

    std::shared_ptr<Sequencer> makeSequencer() override
    {
        std::unique_lock lock(mutex_);
#ifdef STOCHORD_HAVE_MIDI_PORTS
        if (setting_.kind == SoundOutputSetting::Kind::MidiPort) {
            MidiPortTarget target;
            target.api = setting_.portApi == "alsa" ? MidiApi::Alsa : MidiApi::Jack;
            // A destination that parses overrides portApi with its own API: portApi "jack" with an
            // ALSA destination gives an ALSA port. Otherwise portApi decides, and anything but
            // "alsa" means JACK.
            if (const auto destination = parseMidiDestination(setting_.destination)) {
                target.api = destination->api;
                target.destination = destination->name;
            }
            PortPlayOptions play;
            play.followTransport = setting_.followTransport;
            play.followLink = setting_.followLink;
            play.sendClock = setting_.sendClock;
            return makePortSequencer(target, play);
        }
#endif
        auto synth = host_;
        lock.unlock();
        return std::make_shared<FluidSynthSequencer>(synth);
    }

    SoundOutputSetting configure(const SoundOutputSetting& wanted, bool fallBackWhenGone) override
    {
        SoundOutputSetting inForce = wanted;
        if (fallBackWhenGone && wanted.kind == SoundOutputSetting::Kind::MidiPort &&
            !wanted.destination.empty()) {
            // Listed before the lock is taken and compared as whole text. Without MIDI port
            // support the list is empty, so a named destination falls back to the built-in
            // synthesizer.
            const auto there = midiDestinations();
            if (std::find(there.begin(), there.end(), wanted.destination) == there.end())
                inForce.kind = SoundOutputSetting::Kind::BuiltIn;
        }
        std::lock_guard lock(mutex_);
        // Only a new SoundFont or driver costs a new host; switching between synthesizer and port
        // keeps the loaded one.
        if (inForce.soundFont != setting_.soundFont || inForce.audioDriver != setting_.audioDriver) {
            // A load that failed counts too, so choosing another SoundFont after a bad one starts
            // loading at once.
            const bool wasLoaded = host_->timesLoaded() > 0;
            host_ = makeHost(inForce);
            if (wasLoaded)
                host_->startLoading();
        }
        setting_ = inForce;
        return inForce;
    }

    std::vector<std::string> audioDrivers() override
    {
        // These settings exist only to ask FluidSynth for its drivers; the host's own are not
        // touched.
        fluid_settings_t* settings = new_fluid_settings();
        if (settings == nullptr)
            return {};
        std::vector<std::string> drivers = availableAudioDrivers(settings);
        delete_fluid_settings(settings);
        return drivers;
    }

    RenderResult renderAudio(std::string_view midi, const std::filesystem::path& out, AudioFileType type,
                             bool normalize, const RenderProgress& progress) override
    {
        AudioFileRenderer renderer;
        renderer.setNormalize(normalize);
        return renderer.render(midi, out, type, progress);
    }

    std::string standardSoundFont() override
    {
        return chooseSoundFont({}).string();
    }

    std::vector<std::string> midiDestinations() override
    {
        std::vector<std::string> texts;
#ifdef STOCHORD_HAVE_MIDI_PORTS
        for (const MidiDestination& d : listMidiDestinations())
            texts.push_back(d.text());
#endif
        return texts;
    }

private:
    std::shared_ptr<SynthHost> host()
    {
        std::lock_guard lock(mutex_);
        return host_;
    }

    std::mutex mutex_;
    SoundOutputSetting setting_;
    std::shared_ptr<SynthHost> host_ = std::make_shared<SynthHost>();
};

} // namespace
} // namespace stochord

// C linkage keeps the name unmangled, so it must stay equal to kSoundModuleEntry. The caller owns
// the returned session.
extern "C" __attribute__((visibility("default"))) stochord::SoundSession* stochord_make_sound_session()
{
    return new stochord::SynthHostSession();
}
