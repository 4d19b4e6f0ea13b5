#include "app/SoundOutput.h"

#include "platform/BusyCursor.h"
#include "playback/SoundSession.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWindow>

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include <dlfcn.h>

namespace stochord {

namespace {

// What every play dialog gets when the sound module could not be loaded.
class NoSoundSequencer final : public Sequencer {
public:
    explicit NoSoundSequencer(std::string reason) : reason_(std::move(reason)) {}
    SequencerResult Open(const std::filesystem::path&) override { return SequencerResult::failure(reason_); }
    SequencerResult Play(Completion) override { return SequencerResult::failure(reason_); }
    void Stop() override {}
    void Close() override {}
    std::optional<std::uint32_t> CurrentTick() const override { return std::nullopt; }
    SequencerResult Seek(std::uint32_t) override { return SequencerResult::failure(reason_); }
    void MuteChannels(std::uint16_t) override {}

private:
    std::string reason_;
};

std::filesystem::path soundModule()
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    if (error)
        return kSoundModuleFile;
    for (const auto& place :
         {folder / kSoundModuleFile, folder / STOCHORD_SOUND_MODULE_FROM_BINDIR / kSoundModuleFile}) {
        if (std::filesystem::exists(place, error))
            return place;
    }
    return folder / STOCHORD_SOUND_MODULE_FROM_BINDIR / kSoundModuleFile;
}

// Loads the sound module and then the synthesizer with its SoundFont, on a
// thread of its own, once.
class SoundLoader {
public:
    ~SoundLoader()
    {
        if (thread_.joinable())
            thread_.join();
        session_.reset(); // the module itself stays: its library's threads may outlive us
    }

    void start()
    {
        std::lock_guard lock(mutex_);
        if (started_)
            return;
        started_ = true;
        thread_ = std::thread([this] { load(); });
    }

    bool isLoading() const
    {
        std::lock_guard lock(mutex_);
        return started_ && !done_;
    }

    std::shared_ptr<Sequencer> makeSequencer()
    {
        start();
        std::unique_lock lock(mutex_);
        loaded_.wait(lock, [this] { return done_; });
        if (session_ == nullptr)
            return std::make_shared<NoSoundSequencer>(result_.reason);
        return session_->makeSequencer();
    }

    RenderResult renderAudio(std::string_view midi, const std::filesystem::path& out, AudioFileType type,
                             const RenderProgress& progress)
    {
        start();
        SoundSession* session = nullptr;
        {
            std::unique_lock lock(mutex_);
            loaded_.wait(lock, [this] { return done_; });
            if (session_ == nullptr) {
                RenderResult failed;
                failed.error = result_.reason;
                return failed;
            }
            session = session_.get();
        }
        // The session stays until the loader goes, which outlives every window.
        return session->renderAudio(midi, out, type, progress);
    }

private:
    void load()
    {
        std::unique_ptr<SoundSession> session;
        SequencerResult result;
        const std::filesystem::path module = soundModule();
        void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
        auto entry = handle != nullptr
                         ? reinterpret_cast<SoundModuleEntry>(::dlsym(handle, kSoundModuleEntry))
                         : nullptr;
        if (entry == nullptr) {
            const char* why = ::dlerror();
            result = SequencerResult::failure("The sound module could not be loaded (" +
                                              std::string(why != nullptr ? why : module.string()) + ").");
        } else {
            session.reset(entry());
            result = session->load();
        }
        if (!result)
            std::fprintf(stderr, "stochord: %s There will be no sound.\n", result.reason.c_str());
        {
            std::lock_guard lock(mutex_);
            result_ = result;
            if (result || session != nullptr)
                session_ = std::move(session);
            done_ = true;
        }
        loaded_.notify_all();
    }

    mutable std::mutex mutex_;
    std::condition_variable loaded_;
    bool started_ = false;
    bool done_ = false;
    SequencerResult result_;
    std::unique_ptr<SoundSession> session_;
    std::thread thread_; // last: joined before the rest goes
};

// The loader that starts once the first window is on the screen: loading
// FluidSynth's libraries and the SoundFont competes with the window's own
// start for the dynamic loader and the disk.
std::weak_ptr<SoundLoader>& pendingLoader()
{
    static std::weak_ptr<SoundLoader> loader;
    return loader;
}

class StartWhenShown final : public QObject {
public:
    using QObject::QObject;

    static void start()
    {
        if (auto loader = pendingLoader().lock())
            loader->start();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && watched->isWindowType() &&
            static_cast<QWindow*>(watched)->isExposed()) {
            QTimer::singleShot(0, &StartWhenShown::start);
            deleteLater();
        }
        return false;
    }
};

void watchForTheWindow()
{
    auto* application = QCoreApplication::instance();
    application->installEventFilter(new StartWhenShown(application));
    // Should no window ever be shown, the sound is still there in a while.
    QTimer::singleShot(2000, &StartWhenShown::start);
}

// The one loader of the run: the sequencers and the audio export share it,
// and it lives as long as they do.
std::shared_ptr<SoundLoader> programLoader()
{
    if (auto loader = pendingLoader().lock())
        return loader;
    auto loader = std::make_shared<SoundLoader>();
    pendingLoader() = loader;
    qAddPreRoutine(&watchForTheWindow);
    return loader;
}

} // namespace

// One synthesizer for the whole run, in the sound module, loaded on a thread
// of its own once the window is up; every play dialog's sequencer plays on
// it. A Generate that comes before it is ready waits under the busy cursor.
// Should loading fail, the reason is written once to stderr and every play
// dialog's line shows it.
SequencerFactory programSequencers()
{
    auto loader = programLoader();
    return [loader]() -> std::shared_ptr<Sequencer> {
        loader->start();
        if (loader->isLoading()) {
            const BusyCursor busy;
            return loader->makeSequencer();
        }
        return loader->makeSequencer();
    };
}

// Export renders in the module as well, once it has been loaded (the busy
// cursor while it loads, as for a Generate that comes first).
AudioRenderer programAudioRenderer()
{
    auto loader = programLoader();
    return [loader](std::string_view midi, const std::filesystem::path& out, AudioFileType type,
                    const RenderProgress& progress) {
        if (loader->isLoading()) {
            const BusyCursor busy;
            return loader->renderAudio(midi, out, type, progress);
        }
        return loader->renderAudio(midi, out, type, progress);
    };
}

} // namespace stochord
