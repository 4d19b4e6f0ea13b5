#pragma once

#include <CLI/CLI.hpp>

namespace stochord::cli {

// Each subcommand lives in its own file and joins the program here: it adds
// itself to `program` with its options, its help and its run
// (setCommandRun, cli/CommandLine.h). docs/cli.md says how to add one.
void addPresetCommand(CLI::App& program);
void addGenerateCommand(CLI::App& program);
void addShowCommand(CLI::App& program);
void addExportCommand(CLI::App& program);
void addImportCommand(CLI::App& program);
void addRenderCommand(CLI::App& program);
void addPlayCommand(CLI::App& program);
void addPortsCommand(CLI::App& program);
void addLearnCommand(CLI::App& program);
void addRollCommand(CLI::App& program);
void addStatsCommand(CLI::App& program);
// Hidden; does something only in the full program (cli/FullProgram.h).
void addPngFromSvgCommand(CLI::App& program);

} // namespace stochord::cli
