#include "cli/CommandLine.h"
#include "cli/CommandOptions.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/RollPngOutput.h"
#include "cli/TakeRead.h"
#include "take/RollPicture.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace stochord::cli {

namespace {

struct RollWords {
    std::string song;
    std::string out;
    TakeChoice take;
};

bool namesPng(std::string_view path)
{
    constexpr std::string_view kPng = ".png";
    return path.size() >= kPng.size() &&
           std::equal(
               kPng.begin(), kPng.end(), path.end() - static_cast<std::ptrdiff_t>(kPng.size()),
               [](char want, char have) { return want == std::tolower(static_cast<unsigned char>(have)); });
}

int runRoll(const std::string& name, const RollWords& words)
{
    const auto read = readSongAndTake(name, words.song, words.take);
    if (const int* status = std::get_if<int>(&read))
        return *status;
    const auto& [song, take] = std::get<SongAndTake>(read);
    const RollPicture picture(song, take);
    if (!namesPng(words.out))
        return writeOutput(name, words.out, picture.svg(), words.song);
    std::string png;
    if (const int status = rollPng(name, picture.svg(), png); status != 0)
        return status;
    return writeOutput(name, words.out, png, words.song);
}

} // namespace

void addRollCommand(CLI::App& program)
{
    auto words = std::make_shared<RollWords>();
    CLI::App& command = *program.add_subcommand(
        "roll",
        "Draw the piano roll of the take generate would write: SVG, or PNG for an OUT ending in .png");
    addSongArgument(command, words->song);
    addOutputOption(command, words->out, "the picture (.svg, or .png)");
    addTakeOptions(command, words->take);
    setCommandRun(command, [words, name = command.get_name()] { return runRoll(name, *words); });
}

} // namespace stochord::cli
