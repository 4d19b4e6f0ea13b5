// The desktop program: the main window, or a clear line when it cannot start.
#include "app/AppServices.h"
#include "app/HelpFileLocation.h"
#include "app/ProgramSettings.h"
#include "app/QuitOnSignal.h"
#include "app/SoundOutput.h"
#include "app/StartupOptions.h"
#include "app/StochordHelpEngine.h"
#include "app/TStochordApp.h"
#include "io/RemoveOnSignal.h"
#include "model/SongState.h"
#include "playback/NoJackServerStart.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

std::filesystem::path executableDir(const char* argv0)
{
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        self = std::filesystem::absolute(argv0, error);
    }
    return self.parent_path();
}

} // namespace

int main(int argc, char** argv)
{
    using stochord::StartupOptions;
    // A save stopped by the file size limit must fail and be reported, not end the program.
    std::signal(SIGXFSZ, SIG_IGN);
    // A save cut short by a signal takes its half-written new file with it.
    stochord::RemoveOnSignal::installForTerminatingSignals();
    stochord::keepJackServersFromStarting();

    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const StartupOptions options = stochord::parseStartupArguments(arguments);
    if (options.action == StartupOptions::Action::ShowUsage ||
        options.action == StartupOptions::Action::ShowVersion) {
        const bool usage = options.action == StartupOptions::Action::ShowUsage;
        std::printf("%s\n", usage ? stochord::kUsageLine : stochord::versionLine());
        if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
            std::fputs("stochord: cannot write to standard output\n", stderr);
            return 1;
        }
        return 0;
    }
    if (options.action == StartupOptions::Action::Fail) {
        std::fprintf(stderr, "%s\n%s\n", options.error.c_str(), stochord::kUsageLine);
        return 2;
    }
    // Without a display Qt aborts; say what is missing instead.
    if (!stochord::hasDisplay([](const char* name) { return std::getenv(name); })) {
        std::fprintf(stderr, "%s\n", stochord::kNoDisplayLine);
        return 1;
    }

    std::string song;
    if (!options.songPath.empty()) {
        std::error_code error;
        const auto absolute = std::filesystem::absolute(options.songPath, error);
        song = error ? options.songPath : absolute.lexically_normal().string();
    }

    stochord::songState().fileName.clear();

    // Qt sees only the program name: a song file name is never taken for one of its options.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    const auto search = stochord::programHelpFileSearch(executableDir(argv[0]));
    stochord::AppServices services;
    services.platform.help = std::make_shared<stochord::StochordHelpEngine>(
        [search] { return stochord::findHelpFile(stochord::helpFileCandidates(search)); });
    services.settings = std::make_shared<stochord::ProgramSettings>();
    if (const std::string& problem = services.settings->problem(); !problem.empty())
        std::fprintf(stderr, "stochord: %s\n", problem.c_str());
    stochord::ProgramSound sound = stochord::programSound(services.settings);
    services.sequencers = std::move(sound.sequencers);
    services.chooseSoundOutput = std::move(sound.chooseOutput);
    services.soundNotices = std::move(sound.notices);
    services.renderAudio = stochord::programAudioRenderer();

    int status = 0;
    {
        stochord::TStochordApp application(qtArgc, qtArgv, song, std::move(services));
        status = application.Run();
    }
#if defined(__SANITIZE_ADDRESS__)
    // Leaks are looked for now, with everything of ours gone: at exit Qt's
    // own threads (its session bus connection's) may still be ending, and
    // what they hold at that moment would be reported as lost.
    __lsan_do_leak_check();
#endif
    // A signal while a take played to a MIDI port ended the run (every note
    // sent got its note-off); it ends the program as it would have.
    stochord::QuitOnSignal::finishAsSignalled();
    return status;
}
