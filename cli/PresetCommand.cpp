/*
 * Fills a row of weights with a named preset shape and prints it. The parsed words are checked
 * first, then the random source is advanced past the earlier draws, and only then does the shape's
 * member function run on the preset. Wrong words give status 2 with nothing on standard output; a
 * failed write gives 1.
 */
#include "cli/CommandLine.h"
#include "cli/CommandOptions.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"

#include "model/RandomSource.h"
#include "presets/PresetShapes.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stochord::cli {

namespace {

int usageError(const char* what, std::string_view word)
{
    // The precision bounds the read, since a string_view need not end in a null.
    std::fprintf(stderr, "stochord-cli preset: %s '%.*s'\n", what, static_cast<int>(word.size()),
                 word.data());
    return 2;
}

struct PresetWords {
    std::string shape;
    std::vector<std::string> weights;
    unsigned long draws = 0;
};

int runPreset(const PresetWords& words)
{
    const PresetShape* shape = presetShapeNamed(words.shape);
    if (shape == nullptr)
        return usageError(("unknown shape (" + presetShapeNames() + "):").c_str(), words.shape);

    std::vector<std::uint8_t> weights;
    for (const std::string& word : words.weights) {
        // The bound of 255 is what lets the cast below keep the whole value.
        const auto w = parseNumber(word, 255);
        if (!w)
            return usageError("a weight must be a number 0..255, not", word);
        weights.push_back(static_cast<std::uint8_t>(*w));
    }
    if (weights.empty()) {
        std::fputs("stochord-cli preset: no weights given\n", stderr);
        return 2;
    }
    if (weights.size() > 32767) {
        std::fputs("stochord-cli preset: at most 32767 weights\n", stderr);
        return 2;
    }

    RandomSource random;
    // With 3 draws, three values are thrown away and the preset begins with the fourth.
    for (unsigned long d = 0; d < words.draws; ++d)
        random.Next();
    DistributionPreset preset(weights, random);
    (preset.*(shape->apply))();

    for (std::size_t i = 0; i < weights.size(); ++i)
        std::printf(i == 0 ? "%u" : " %u", static_cast<unsigned>(weights[i]));
    std::putchar('\n');
    // Output is buffered, so a full disk may show only at the flush; ferror catches a failure from
    // the prints before it.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("stochord-cli preset: could not write the weights\n", stderr);
        return 1;
    }
    return 0;
}

} // namespace

void addPresetCommand(CLI::App& program)
{
    // The options write into this while parsing, after this function has returned, so the callback
    // shares its ownership.
    auto words = std::make_shared<PresetWords>();
    CLI::App& command = *program.add_subcommand("preset", "Print a row of weights filled by a preset shape");
    command.add_option("SHAPE", words->shape, "one of " + presetShapeNames())->required()->type_name("");
    command.add_option("WEIGHTS", words->weights, "the row's weights now, each 0..255 (W1 W2 ...)")
        ->required()
        ->type_name("");
    addDrawsOption(command, words->draws);
    command.footer("The preset draws from the random source as the desktop program's preset buttons do;\n"
                   "--draws N stands for N values drawn before, e.g. by earlier presses or Generates.");
    setCommandRun(command, [words] { return runPreset(*words); });
}

} // namespace stochord::cli
