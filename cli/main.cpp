// stochord-cli: the song and take commands for scripts.
#include "cli/CommandLine.h"
#include "cli/Commands.h"

int main(int argc, char** argv)
{
    using namespace stochord::cli;

    CLI::App program;
    setUpProgram(program);
    addPresetCommand(program);
    addGenerateCommand(program);
    addRenderCommand(program);
    addShowCommand(program);
    addExportCommand(program);
    addImportCommand(program);
    return runProgram(program, argc, argv);
}
