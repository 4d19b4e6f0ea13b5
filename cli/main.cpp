#include "cli/Commands.h"

#include <cstdio>
#include <string_view>

namespace {

struct Command {
    std::string_view name;
    std::string_view usage;
    int (*run)(const stochord::cli::Arguments&);
};

constexpr Command kCommands[] = {
    {"preset", "preset SHAPE W1 W2 ... [--draws N]", stochord::cli::runPreset},
    {"generate", "generate SONG.skd -o OUT.mid [--draws N]", stochord::cli::runGenerate},
    {"show", "show SONG.skd", stochord::cli::runShow},
    {"export", "export SONG.skd", stochord::cli::runExport},
    {"import", "import SONG.json -o SONG.skd", stochord::cli::runImport},
    {"render", "render SONG.skd -o OUT.wav [--draws N]", stochord::cli::runRender},
    {"play", "play SONG.skd [--draws N]", stochord::cli::runPlay},
};

// False when the text did not all reach `to`.
bool printUsage(std::FILE* to)
{
    std::fputs("usage: stochord-cli COMMAND ...\n", to);
    for (const auto& command : kCommands)
        std::fprintf(to, "  stochord-cli %.*s\n", static_cast<int>(command.usage.size()),
                     command.usage.data());
    return std::fflush(to) == 0 && std::ferror(to) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        printUsage(stderr);
        return 2;
    }
    const std::string_view name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        if (printUsage(stdout))
            return 0;
        std::fputs("stochord-cli: cannot write to standard output\n", stderr);
        return 1;
    }
    for (const auto& command : kCommands) {
        if (command.name == name)
            return command.run(stochord::cli::Arguments(argv + 2, argv + argc));
    }
    std::fprintf(stderr, "stochord-cli: unknown command '%s' (try --help)\n", argv[1]);
    return 2;
}
