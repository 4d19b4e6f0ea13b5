/*
 * Loads a FluidEngine once and lends it to one holder at a time. Loading runs on loader_ or on the
 * first thread that waits for it; both ways end in load(), which stores the result and wakes the
 * waiters. A piece then goes through acquire(), openAudio() and release(). Stage, result, hold
 * flag, remembered driver and warning are shared under mutex_, which load() and openAudio() take
 * only briefly, to read or store them.
 */
#include "playback/SynthHost.h"

#include "playback/AudioDriverChoice.h"
#include "playback/FluidLog.h"
#include "playback/JackAutoconnect.h"
#include "playback/OpenMpThreads.h"
#include "playback/SoundFont.h"

#include <fluidsynth.h>

#include <algorithm>
#include <set>

namespace stochord {

namespace {

std::string withoutTrailingStop(std::string text)
{
    while (!text.empty() && (text.back() == '.' || text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

} // namespace

SynthHost::SynthHost(Options options) : options_(std::move(options)) {}

SynthHost::~SynthHost()
{
    // Destroying a joinable thread would terminate the program. There is none to join when a
    // waiting caller did the loading itself.
    if (loader_.joinable())
        loader_.join();
}

void SynthHost::startLoading()
{
    std::lock_guard lock(mutex_);
    if (stage_ != Stage::NotStarted)
        return;
    // Set under the lock before the thread exists, so that a second start or a waiter arriving now
    // does not load again.
    stage_ = Stage::Loading;
    loader_ = std::thread([this] { load(); });
}

bool SynthHost::isLoading() const
{
    std::lock_guard lock(mutex_);
    return stage_ == Stage::Loading;
}

SequencerResult SynthHost::waitUntilLoaded()
{
    std::unique_lock lock(mutex_);
    if (stage_ == Stage::NotStarted) {
        stage_ = Stage::Loading;
        // load() locks mutex_ itself to store its result, so holding it here would deadlock. Other
        // callers see Loading and wait below.
        lock.unlock();
        load();
        lock.lock();
    }
    loaded_.wait(lock, [this] { return stage_ == Stage::Loaded; });
    return result_;
}

int SynthHost::timesLoaded() const
{
    std::lock_guard lock(mutex_);
    return timesLoaded_;
}

void SynthHost::load()
{
    FluidLog::install();
    static_cast<void>(useOneOpenMpThreadOnThisThread());
    std::vector<FluidSetting> settings = {
        {"audio.period-size", std::to_string(kPeriodFrames)},
        {"audio.periods", std::to_string(kPeriods)},
        {"player.timing-source", kTimingSource},
        {"audio.jack.id", kSynthJackName},
    };
    // On JACK nothing is connected for us: without this the synthesizer
    // plays to no one where JACK is the only sound server.
    if (jackAutoconnectWanted())
        settings.push_back({"audio.jack.autoconnect", "1"});
    // Added last so that they come after the defaults of the same name.
    settings.insert(settings.end(), options_.settings.begin(), options_.settings.end());
    auto engine = std::make_unique<FluidEngine>();
    SequencerResult result = engine->start(chooseSoundFont(options_.soundFont), settings);
    // Before anyone waiting is woken, so that what it reports comes first.
    if (options_.onLoaded)
        options_.onLoaded(result);
    {
        std::lock_guard lock(mutex_);
        ++timesLoaded_;
        result_ = result;
        // After a failure engine_ stays null; acquire() then fails too, which keeps callers away
        // from engine().
        if (result)
            engine_ = std::move(engine);
        stage_ = Stage::Loaded;
    }
    loaded_.notify_all();
}

SequencerResult SynthHost::acquire()
{
    // Waits before locking, because waitUntilLoaded() takes the same mutex. A synth already held
    // gives a failure at once, not a wait.
    if (SequencerResult loaded = waitUntilLoaded(); !loaded)
        return loaded;
    std::lock_guard lock(mutex_);
    if (held_)
        return SequencerResult::failure("The synthesizer is playing another piece.");
    held_ = true;
    return SequencerResult::success();
}

void SynthHost::release()
{
    std::lock_guard lock(mutex_);
    held_ = false;
}

std::string SynthHost::forcedDriver() const
{
    if (!options_.audioDriver.empty())
        return options_.audioDriver;
    // Searched from the back, so the last "audio.driver" entry wins when there are several.
    const auto setting = std::find_if(options_.settings.rbegin(), options_.settings.rend(),
                                      [](const FluidSetting& s) { return s.name == "audio.driver"; });
    if (setting != options_.settings.rend())
        return setting->value;
    return forcedAudioDriver();
}

SequencerResult SynthHost::openAudio()
{
    // Only a driver named by the user is checked for making sound: the
    // program's own settings (the tests') may ask for the file driver.
    const bool fromUser = options_.audioDriver.empty() && forcedDriver() == forcedAudioDriver();
    AudioDriverChoice choice =
        chooseAudioDrivers(availableAudioDrivers(engine_->settings()), forcedDriver(), !fromUser);
    if (!choice.problem.empty())
        return SequencerResult::failure(choice.problem);
    std::string remembered = driverInUse();
    auto& drivers = choice.drivers;
    // Moves the driver that worked last to the front and keeps the others in order: pulseaudio,
    // jack, alsa with alsa remembered becomes alsa, pulseaudio, jack. Before the first success
    // nothing matches.
    if (const auto found = std::find(drivers.begin(), drivers.end(), remembered); found != drivers.end())
        std::rotate(drivers.begin(), found, found + 1);

    std::string tried;
    std::string why;
    for (const auto& name : drivers) {
        const bool jack = name == "jack";
        // Must be taken before the driver opens, as the later check compares against the outputs
        // that were there without it.
        const std::set<std::string> jackOutputsBefore = jack ? jackAudioOutputs() : std::set<std::string>();
        if (engine_->openAudioDriver(name, options_.blockObserver, why)) {
            int autoconnect = 0;
            const bool checked = jack &&
                                 fluid_settings_getint(engine_->settings(), "audio.jack.autoconnect",
                                                       &autoconnect) == FLUID_OK &&
                                 autoconnect != 0;
            std::string unheard = checked ? jackSynthUnheardReason(jackOutputsBefore) : std::string();
            std::lock_guard lock(mutex_);
            workingDriver_ = name;
            // Replaced on each success, so an earlier piece's warning does not linger.
            audioWarning_ = std::move(unheard);
            return SequencerResult::success();
        }
        tried += (tried.empty() ? "" : ", ") + name;
    }
    // `why` holds the last failure, hence drivers.back(): "(tried jack, alsa; alsa: busy)." from a
    // reason "busy.".
    return SequencerResult::failure("No sound device could be opened (tried " + tried + "; " +
                                    drivers.back() + ": " + withoutTrailingStop(why) + ").");
}

std::string SynthHost::audioWarning() const
{
    std::lock_guard lock(mutex_);
    return audioWarning_;
}

std::string SynthHost::driverInUse() const
{
    std::lock_guard lock(mutex_);
    return workingDriver_;
}

} // namespace stochord
