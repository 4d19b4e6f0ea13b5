#pragma once

#include <CLI/CLI.hpp>

#include <functional>

namespace stochord::cli {

// The root of the program's command line: name, description, --version and
// the rule that exactly one subcommand is given. Subcommands join it through
// their own add...Command(CLI::App&) (cli/Commands.h).
void setUpProgram(CLI::App& program);

// What a subcommand does once its words are parsed. It returns the exit
// status: 0 success, 1 a failure of the work itself (already reported on
// stderr), 2 unusable arguments found after parsing.
using CommandRun = std::function<int()>;

// Makes `run` the subcommand's action.
void setCommandRun(CLI::App& command, CommandRun run);

// Parses the words, runs the chosen subcommand and returns the exit status.
// Help and the version go to standard output (status 0, or 1 when it cannot
// take them); unusable words give one line on stderr and status 2.
int runProgram(CLI::App& program, int argc, const char* const* argv);

} // namespace stochord::cli
