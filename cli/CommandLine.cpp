/*
 * Turns the program's words into an exit status. CLI11 runs the chosen subcommand's action from
 * inside parse, so a command's failure, a request for help and unusable words all leave that one
 * call as exceptions, and runProgram maps each to a status and, where one is due, a message. The
 * App has to be set up and given its subcommands and their actions before runProgram gets it.
 */
#include "cli/CommandLine.h"

#include "cli/CommandSupport.h"

#include <cstdio>
#include <exception>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>

namespace stochord::cli {

namespace {

// Thrown out of a subcommand's callback to carry its exit status past CLI11,
// which allows callbacks no result.
struct CommandFinished {
    // Not 0: a command that succeeds returns normally and throws nothing.
    int status;
};

// The subcommand the words reached, or nullptr when they named none.
const CLI::App* chosenCommand(const CLI::App& program)
{
    const auto chosen = program.get_subcommands();
    return chosen.empty() ? nullptr : chosen.back();
}

int usageError(const CLI::App& program, const CLI::ParseError& error, int argc, const char* const* argv)
{
    const CLI::App* command = chosenCommand(program);
    // With no command reached, the word foo gives "unknown command 'foo'", --foo gives CLI11's own
    // text, and no words at all give "a command is needed".
    if (command == nullptr) {
        const std::string first = argc > 1 ? argv[1] : "";
        const std::string problem = !first.empty() && first.front() != '-'
                                        ? "unknown command '" + first + "'"
                                        : (argc > 1 ? std::string(error.what()) : "a command is needed");
        std::fprintf(stderr, "stochord-cli: %s (try 'stochord-cli --help')\n", problem.c_str());
        return 2;
    }
    const std::string& name = command->get_name();
    return fail(name, 2, std::string(error.what()) + " (try 'stochord-cli " + name + " --help')");
}

int printRequested(CLI::App& program, const CLI::ParseError& request)
{
    // The text is collected first and written in one go, so that a standard output that cannot
    // take it is noticed and gives status 1.
    std::ostringstream out;
    std::ostringstream ignored;
    program.exit(request, out, ignored);
    if (writeStandardOutput(out.str()))
        return 0;
    std::fputs("stochord-cli: cannot write to standard output\n", stderr);
    return 1;
}

// Said in the command's own words, never as std::bad_alloc; every output not
// finished went with the stack (OutputFile removes its new file).
int outOfMemory(const CLI::App& program)
{
    const CLI::App* command = chosenCommand(program);
    const std::string name = command != nullptr ? command->get_name() : std::string("stochord-cli");
    return fail(name, 1, "not enough memory for this song; nothing was written");
}

} // namespace

void setUpProgram(CLI::App& program)
{
    program.name("stochord-cli");
    program.description("Stochord's command-line companion: songs, takes and presets for scripts.");
    // STOCHORD_VERSION has to be a string literal, as it is joined to the text before it at
    // compile time.
    program.set_version_flag("--version", "stochord-cli " STOCHORD_VERSION);
    program.require_subcommand(1);
    program.get_formatter()->column_width(24);
}

void setCommandRun(CLI::App& command, CommandRun run)
{
    // The callback owns its copy of the action, since it is called only later, during the parse.
    command.callback([run = std::move(run)] {
        const int status = run();
        if (status != 0)
            throw CommandFinished{status};
    });
}

int runProgram(CLI::App& program, int argc, const char* const* argv)
{
    // Set last: a subcommand takes its parent's footer when it is added.
    program.footer("'stochord-cli COMMAND --help' tells a command's words. Wherever a file is read or\n"
                   "written, - stands for standard input or output. Exit status: 0 done, 1 the work\n"
                   "failed, 2 unusable words. What --take and --draws mean: stochord-cli generate --help;\n"
                   "everything: man stochord-cli.");
    // The order of the handlers matters. CLI11's help and version requests are themselves
    // ParseErrors, and ParseError, bad_alloc and length_error are all std::exceptions, so each
    // must be caught ahead of its base.
    try {
        program.parse(argc, argv);
    } catch (const CommandFinished& finished) {
        return finished.status;
    } catch (const CLI::CallForHelp& request) {
        return printRequested(program, request);
    } catch (const CLI::CallForAllHelp& request) {
        return printRequested(program, request);
    } catch (const CLI::CallForVersion& request) {
        return printRequested(program, request);
    } catch (const CLI::ParseError& error) {
        return usageError(program, error, argc, argv);
    } catch (const std::bad_alloc&) {
        return outOfMemory(program);
    } catch (const std::length_error&) {
        // A string or vector asked to grow past its largest possible size throws this instead of
        // bad_alloc.
        return outOfMemory(program);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "stochord-cli: %s\n", error.what());
        return 1;
    }
    return 0;
}

} // namespace stochord::cli
