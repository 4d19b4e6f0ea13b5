#include "cli/CommandSupport.h"

#include "model/RandomSource.h"
#include "presets/PresetShapes.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stochord::cli {

namespace {

int usageError(const char* what, std::string_view word)
{
    std::fprintf(stderr, "stochord-cli preset: %s '%.*s'\n", what, static_cast<int>(word.size()),
                 word.data());
    return 2;
}

} // namespace

int runPreset(const Arguments& args)
{
    if (args.empty()) {
        std::fputs("stochord-cli preset: usage: preset SHAPE W1 W2 ... [--draws N]\n", stderr);
        return 2;
    }
    const PresetShape* shape = presetShapeNamed(args[0]);
    if (shape == nullptr)
        return usageError(("unknown shape (" + presetShapeNames() + "):").c_str(), args[0]);

    std::vector<std::uint8_t> weights;
    unsigned long draws = 0;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view word = args[i];
        if (word == "--draws") {
            if (i + 1 == args.size()) {
                std::fputs("stochord-cli preset: --draws needs a count\n", stderr);
                return 2;
            }
            const auto n = parseNumber(args[++i], kMaxDraws);
            if (!n)
                return usageError("--draws needs a count 0..1000000000, not", args[i]);
            draws = *n;
            continue;
        }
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
    for (unsigned long d = 0; d < draws; ++d)
        random.Next();
    DistributionPreset preset(weights, random);
    (preset.*(shape->apply))();

    for (std::size_t i = 0; i < weights.size(); ++i)
        std::printf(i == 0 ? "%u" : " %u", static_cast<unsigned>(weights[i]));
    std::putchar('\n');
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("stochord-cli preset: could not write the weights\n", stderr);
        return 1;
    }
    return 0;
}

} // namespace stochord::cli
