#include "app/SoundOutput.h"

#include "app/ProgramSettings.h"
#include "app/QuitOnSignal.h"
#include "platform/BusyCursor.h"
#include "platform/MessageBox.h"
#include "playback/SoundSession.h"
#include "playback/TSoundOutputDialog.h"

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
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include <dlfcn.h>

namespace stochord {

namespace {

// A remembered name as one short line: what is not printable escaped, a long one cut.
std::string shownName(const std::string& name)
{
    constexpr std::size_t kMostBytes = 120;
    std::string out;
    std::size_t i = 0;
    for (; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        // Cut before a whole character, never inside one.
        if (out.size() >= kMostBytes && (byte & 0xC0) != 0x80)
            break;
        if (byte < 0x20 || byte == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            out += escape;
        } else {
            out += static_cast<char>(byte);
        }
    }
    return i < name.size() ? out + "…" : out;
}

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
    explicit SoundLoader(SoundOutputSetting wanted = {}) : setting_(std::move(wanted)) {}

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
                             bool normalize, const RenderProgress& progress)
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
        return session->renderAudio(midi, out, type, normalize, progress);
    }

    // The module's session once loading has ended (null: no module), and
    // why there is no sound when there is none.
    SoundSession* session(std::string& reason)
    {
        start();
        std::unique_lock lock(mutex_);
        loaded_.wait(lock, [this] { return done_; });
        reason = result_.reason;
        return session_.get();
    }

    // The sound output in force.
    SoundOutputSetting setting() const
    {
        std::lock_guard lock(mutex_);
        return setting_;
    }
    void setSetting(const SoundOutputSetting& setting)
    {
        std::lock_guard lock(mutex_);
        setting_ = setting;
    }

    // What the window should say once about the output in force; empty after.
    std::string takeNotice()
    {
        std::lock_guard lock(mutex_);
        return std::exchange(notice_, {});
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
            // A remembered port that has gone since: the built-in synthesizer
            // this run, and one line saying so.
            const SoundOutputSetting wanted = setting();
            const SoundOutputSetting inForce = session->configure(wanted, true);
            if (inForce.kind != wanted.kind) {
                const std::string line = "The MIDI port " + shownName(wanted.destination) +
                                         " is not there; playing through the built-in synthesizer.";
                std::fprintf(stderr, "stochord: %s\n", line.c_str());
                std::lock_guard lock(mutex_);
                notice_ = line;
            }
            setSetting(inForce);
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
    SoundOutputSetting setting_;
    std::string notice_;
    std::unique_ptr<SoundSession> session_;
    std::thread thread_; // last: joined before the rest goes
};

// The loader waits for the first window to be on the screen (loading
// FluidSynth's libraries and the SoundFont competes with the window's own
// start for the dynamic loader and the disk) and then for the first key,
// click, wheel or drag: nothing plays before the person does something, even
// with a song open (Generate is in a Track View, which takes a key or a click
// to open), so a program left open and untouched costs nothing for its sound.
// Every factory starts the load itself when it is needed sooner.
std::weak_ptr<SoundLoader>& pendingLoader()
{
    static std::weak_ptr<SoundLoader> loader;
    return loader;
}

class StartAtFirstInput final : public QObject {
public:
    using QObject::QObject;

    static void start()
    {
        if (auto loader = pendingLoader().lock())
            loader->start();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!shown_) {
            shown_ = event->type() == QEvent::Expose && watched->isWindowType() &&
                     static_cast<QWindow*>(watched)->isExposed();
        } else if (isInput(event->type())) {
            startSoon();
        }
        return false;
    }

private:
    static bool isInput(QEvent::Type type)
    {
        switch (type) {
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
        case QEvent::DragEnter:
        case QEvent::TouchBegin:
            return true;
        default:
            return false;
        }
    }

    void startSoon()
    {
        QTimer::singleShot(0, &StartAtFirstInput::start);
        QCoreApplication::instance()->removeEventFilter(this);
        deleteLater();
    }

    bool shown_ = false;
};

void watchForTheWindow()
{
    auto* application = QCoreApplication::instance();
    application->installEventFilter(new StartAtFirstInput(application));
}

// What needs the synthesizer waits for it under the busy cursor while it
// loads, and starts the load when nothing has yet.
template <class Use> auto onceLoaded(SoundLoader& loader, Use use)
{
    loader.start();
    std::optional<BusyCursor> busy;
    if (loader.isLoading())
        busy.emplace();
    return use();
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

// Notes sent to another program ring on there if we end without their
// note-offs: while a take plays to a port, a signal that would end the
// program quits its event loops instead, which stops and closes the port.
class QuitCleanlyWhilePlaying final : public Sequencer {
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
    std::string Warning() const override { return port_->Warning(); }
    bool Waiting() const override { return port_->Waiting(); }
    SequencerResult Seek(std::uint32_t tick) override { return port_->Seek(tick); }
    void MuteChannels(std::uint16_t channels) override { port_->MuteChannels(channels); }

private:
    std::shared_ptr<Sequencer> port_;
    std::unique_ptr<QuitOnSignal> guard_;
};

} // namespace

// Export renders in the module as well, once it has been loaded (the busy
// cursor while it loads, as for a Generate that comes first).
AudioRenderer programAudioRenderer()
{
    auto loader = programLoader();
    return [loader](std::string_view midi, const std::filesystem::path& out, AudioFileType type,
                    bool normalize, const RenderProgress& progress) {
        return onceLoaded(*loader, [&] { return loader->renderAudio(midi, out, type, normalize, progress); });
    };
}

// The sound the program plays through and the dialog that chooses it.
ProgramSound programSound(std::shared_ptr<ProgramSettings> settings)
{
    // The program's one loader, made here with the remembered choice; the
    // audio renderer made after it shares it.
    auto loader = std::make_shared<SoundLoader>(settings ? settings->soundOutput() : SoundOutputSetting{});
    pendingLoader() = loader;
    qAddPreRoutine(&watchForTheWindow);

    // One synthesizer for the whole run, in the sound module; every play
    // dialog's sequencer plays on it. Should loading fail, the reason is
    // written once to stderr and every play dialog's line shows it.
    ProgramSound sound;
    sound.sequencers = [loader]() -> std::shared_ptr<Sequencer> {
        std::shared_ptr<Sequencer> sequencer = onceLoaded(*loader, [&] { return loader->makeSequencer(); });
        if (loader->setting().kind == SoundOutputSetting::Kind::MidiPort)
            return std::make_shared<QuitCleanlyWhilePlaying>(std::move(sequencer));
        return sequencer;
    };
    sound.notices = [loader] { return loader->takeNotice(); };
    sound.chooseOutput = [loader, settings](TWindow& owner) {
        std::string reason;
        SoundSession* session = nullptr;
        {
            const BusyCursor busy;
            session = loader->session(reason);
        }
        if (session == nullptr) {
            ReportError(&owner, reason);
            return;
        }
        TSoundOutputDialog::Choices choices;
        choices.audioDrivers = session->audioDrivers();
        choices.standardSoundFont = session->standardSoundFont();
        choices.destinations = [session] { return session->midiDestinations(); };
        TSoundOutputDialog dialog(&owner, loader->setting(), std::move(choices));
        if (dialog.Execute() != 1)
            return;
        loader->setSetting(session->configure(dialog.Setting(), false));
        if (settings) {
            settings->setSoundOutput(dialog.Setting());
            settings->sync();
        }
    };
    return sound;
}

} // namespace stochord
