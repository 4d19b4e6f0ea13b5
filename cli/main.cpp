// stochord-cli: the song and take commands for scripts.
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "io/RemoveOnSignal.h"
#include "playback/NoJackServerStart.h"

#include <csignal>

int main(int argc, char** argv)
{
    using namespace stochord::cli;

    // A write stopped by the file size limit fails and is reported; an
    // interrupted one takes its half-written temporary file with it.
    std::signal(SIGXFSZ, SIG_IGN);
    stochord::RemoveOnSignal::installForTerminatingSignals();
    stochord::keepJackServersFromStarting();

    CLI::App program;
    setUpProgram(program);
    addPresetCommand(program);
    addGenerateCommand(program);
    addRenderCommand(program);
    addPlayCommand(program);
    addPortsCommand(program);
    addRollCommand(program);
    addStatsCommand(program);
    addShowCommand(program);
    addExportCommand(program);
    addImportCommand(program);
    addLearnCommand(program);
    addPngFromSvgCommand(program);
    return runProgram(program, argc, argv);
}
