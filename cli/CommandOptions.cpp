/*
 * Builds the options that several subcommands share on a CLI11 command. Each add function binds an
 * option to a variable the caller owns, so that variable must outlive the parse. Checks run on the
 * raw word before CLI11 converts or stores it, and a non-empty string from a check is the error
 * message that stops the parse.
 */
#include "cli/CommandOptions.h"

#include "model/OctaveNaming.h"

#include "cli/CommandSupport.h"
#include "cli/KeepWords.h"

namespace stochord::cli {

namespace {

// Printed as it stands, line breaks included. The limit of 10000 is plain text here, not built
// from kMaxTake, so the two have to be changed together.
constexpr const char* kTakeFooter = R"(Takes:
  The desktop program's random source starts the same way on every start-up
  and each Generate goes on from where the last one stopped, so the K-th
  Generate after start-up always gives the same music: --take K stands for it
  (--take 1, the default, is the first Generate). --draws N stands for N
  values drawn before it by something else, such as presses of a preset
  button. Both together: N values drawn, then the K-th Generate.
  The same words always give the same file. For a new take on each run, let
  the shell choose the count, e.g. --draws $RANDOM or --take $((RANDOM % 100 + 1)).
  K is at most 10000: every earlier take is drawn to be skipped, which for a
  song of 1.6 million notes a take is about a minute; a skip of more than a
  second shows its progress on standard error.)";

} // namespace

CLI::Validator countValidator(unsigned long min, unsigned long max)
{
    const std::string range = std::to_string(min) + ".." + std::to_string(max);
    // The lambda holds copies of the bounds and the range text because the validator is used long
    // after this function has returned.
    return CLI::Validator(
        [min, max, range](std::string& text) -> std::string {
            // parseNumber enforces the upper bound and the lower one is tested below: with min 1,
            // "0" parses as a number but is still refused.
            const auto value = parseNumber(text, max);
            if (value && *value >= min)
                return {};
            return "needs a count " + range + ", not '" + text + "'";
        },
        range);
}

CLI::Option* addSongArgument(CLI::App& command, std::string& path)
{
    return command.add_option("SONG", path, "the song file (.skd); - reads standard input")
        ->required()
        ->type_name("");
}

CLI::Option* addOutputOption(CLI::App& command, std::string& path, const std::string& what)
{
    return command.add_option("-o,--output", path, what + " to write; - writes standard output")
        ->required()
        ->type_name("OUT");
}

CLI::Option* addDrawsOption(CLI::App& command, unsigned long& draws)
{
    return command.add_option("--draws", draws, "advance the random source by N values first (default 0)")
        ->check(countValidator(0, kMaxDraws))
        ->type_name("N");
}

CLI::Option* addKeyNamesOption(CLI::App& command)
{
    // The naming takes effect while the words are parsed, so it is already set when the
    // subcommand's action runs.
    return command
        .add_option_function<std::string>(
            "--key-names",
            [](const std::string& word) {
                // The check below has already refused unknown words; the test keeps an empty
                // result from being dereferenced.
                if (const auto naming = octaveNamingFromWord(word))
                    setOctaveNaming(*naming);
            },
            "what key names call MIDI key 60: c5 (the default), c4 (as most sequencers and scientific pitch) "
            "or c3")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                return octaveNamingFromWord(text) ? std::string() : "needs c5, c4 or c3, not '" + text + "'";
            },
            ""))
        ->type_name("c5|c4|c3");
}

CLI::Option* addKeepOption(CLI::App& command, TakeChoice& choice)
{
    // Only tests the word's form and drops the parsed result. The empty description adds nothing
    // to the type name shown in help.
    const CLI::Validator keepWord(
        [](std::string& text) -> std::string {
            if (parseKeepWord(text))
                return {};
            return "needs T=FILE.mid (a track from 1 and an earlier take's MIDI file), not '" + text + "'";
        },
        "");
    // take_all gathers the values of every --keep, while allow_extra_args(false) limits each to
    // one value, so in "--keep 2=a.mid song.skd" the last word is left for SONG.
    return command
        .add_option(
            "--keep", choice.keep,
            "write track T (from 1, as roll counts) with its notes exactly as in FILE.mid, an earlier "
            "take of this song; the other tracks are drawn as without it (repeatable)")
        ->check(keepWord)
        ->type_name("T=FILE")
        ->take_all()
        ->allow_extra_args(false);
}

void addTakeOptions(CLI::App& command, TakeChoice& choice)
{
    command
        .add_option("--take", choice.take, "the K-th Generate after start-up (default 1); see Takes below")
        ->check(countValidator(1, kMaxTake))
        ->type_name("K");
    addDrawsOption(command, choice.draws);
    // A command has a single footer, so a later footer call on it would replace this text.
    command.footer(kTakeFooter);
}

} // namespace stochord::cli
