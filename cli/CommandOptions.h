#pragma once

#include "cli/TakeChoice.h"

#include <CLI/CLI.hpp>

#include <string>

namespace stochord::cli {

// The options and arguments several subcommands share, so each is spelled,
// checked and explained the same way everywhere.

// A required positional SONG: a song file, "-" for standard input.
CLI::Option* addSongArgument(CLI::App& command, std::string& path);

// A required "-o,--output OUT": `what` names the kind of file; "-" writes
// standard output.
CLI::Option* addOutputOption(CLI::App& command, std::string& path, const std::string& what);

// "--draws N": advance the random source by N values first.
CLI::Option* addDrawsOption(CLI::App& command, unsigned long& draws);

// "--take K" and "--draws N", and a footer in the command's help saying what
// they mean and how to get a new take on every run.
void addTakeOptions(CLI::App& command, TakeChoice& choice);

// "--keep T=FILE.mid", repeatable: the take writes track T (from 1) as that
// earlier take's file has it (see loadKeptTracks).
CLI::Option* addKeepOption(CLI::App& command, TakeChoice& choice);

// "--key-names c5|c4|c3": what key names call MIDI key 60 (C5, the default;
// C4 as most sequencers count; C3). In force for the command once parsed.
CLI::Option* addKeyNamesOption(CLI::App& command);

// Checks a count in [min, max] before CLI11 converts it, so the message says
// what is wanted: "needs a count 0..4294967295, not 'many'".
CLI::Validator countValidator(unsigned long min, unsigned long max);

} // namespace stochord::cli
