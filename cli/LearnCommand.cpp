/*
 * Registers `learn`, which builds a song from the tracks learned from a MIDI file or standard
 * input and writes it as a song file. Nothing is written unless the learning succeeded.
 */
#include "cli/CommandLine.h"
#include "cli/CommandOptions.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"

#include "midi/LearnFromFile.h"
#include "songfile/SongFile.h"
#include "songfile/SongFileMessages.h"

#include <cstdio>
#include <iostream>
#include <memory>

namespace stochord::cli {

namespace {

struct LearnWords {
    std::string midi;
    std::string out;
};

int runLearn(const std::string& name, const LearnWords& words)
{
    LearnedSong learned;
    if (words.midi == kStandardStream) {
        learned = learnSongFromStream(std::cin);
        // std::cin sits on stdio, which reports a read error only through ferror.
        if (std::ferror(stdin) != 0)
            return fail(name, 1, inputName(words.midi) + ": " + std::string(kReadProblemMessage));
    } else {
        learned = learnSongFromFile(words.midi);
    }
    // Comes after the ferror test, so that input cut off by a read error is reported as such and
    // not as a malformed MIDI file.
    if (!learned.ok)
        return fail(name, 1, inputName(words.midi) + ": " + learned.reason);
    // What was left out goes to standard error and does not change the exit status; the song is
    // still written.
    for (const std::string& line : learned.dropped)
        std::fprintf(stderr, "stochord-cli %s: %s\n", name.c_str(), line.c_str());

    SongState song;
    song.mode = SongMode::ModeConditional;
    // `learned` gives up its tracks here, so they must not be read from it afterwards.
    song.tracks = std::move(learned.tracks);
    return writeOutput(name, words.out, encodeSong(song), words.midi);
}

} // namespace

void addLearnCommand(CLI::App& program)
{
    // Shared with the run callback, because the options fill it in only after this function has
    // returned.
    auto words = std::make_shared<LearnWords>();
    CLI::App& command =
        *program.add_subcommand("learn", "Learn a conditional song's transition tables from a MIDI file");
    command.add_option("MIDI", words->midi, "the Standard MIDI File (format 0 or 1); - reads standard input")
        ->required()
        ->type_name("");
    addOutputOption(command, words->out, "the song file (.skd)");
    command.footer("One track per MIDI track that plays notes; what does not fit (notes outside the\n"
                   "track's 49 keys, measures past 999) is reported on standard error, one line each.");
    setCommandRun(command, [words, name = command.get_name()] { return runLearn(name, *words); });
}

} // namespace stochord::cli
