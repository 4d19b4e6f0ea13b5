#include "cli/CommandLine.h"
#include "cli/CommandOptions.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/RollPngOutput.h"
#include "cli/TakeRead.h"
#include "take/RollPicture.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <string>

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

// A PNG is drawn whole, 4 bytes a pixel, from the whole SVG text, which
// takes some 2 KB a note once parsed: past these the picture is refused
// before drawing, with its size.
constexpr std::uint64_t kMaxPngBytes = 128u << 20;
constexpr std::size_t kMaxPngNotes = 40'000;

int runRoll(const std::string& name, const RollWords& words)
{
    const auto read = readSongAndTake(name, words.song, words.take);
    if (const int* status = std::get_if<int>(&read))
        return *status;
    const auto& [song, take] = std::get<SongAndTake>(read);
    const RollPicture picture(song, take);
    if (!namesPng(words.out)) {
        // Streamed: the picture is never held whole.
        return writeOutputWith(
            name, words.out,
            [&picture](OutputFile& out) {
                // The same words draw the same take again, as generate's.
                out.setReproducible();
                return picture.writeSvg([&out](std::string_view piece) { return out.write(piece); });
            },
            words.song);
    }
    // A PNG is drawn whole in memory, from the SVG: refused before drawing
    // when either would be too large.
    const std::uint64_t pixels = static_cast<std::uint64_t>(picture.width()) * picture.height();
    if (pixels * 4 > kMaxPngBytes)
        return fail(name, 1,
                    outputName(words.out) + ": the picture would be " + std::to_string(picture.width()) +
                        " x " + std::to_string(picture.height()) + " pixels (" +
                        std::to_string(pixels * 4 >> 20) + " MB), more than the " +
                        std::to_string(kMaxPngBytes >> 20) +
                        " MB roll draws a PNG in; an SVG has no such bound");
    if (take.noteCount() > kMaxPngNotes)
        return fail(name, 1,
                    outputName(words.out) + ": the picture would hold " + std::to_string(take.noteCount()) +
                        " notes, more than the " + std::to_string(kMaxPngNotes) +
                        " roll draws a PNG of; an SVG has no such bound");
    std::string png;
    if (const int status = rollPng(name, picture.svg(), png); status != 0)
        return status;
    return writeRemadeOutput(name, words.out, png, words.song);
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
    addKeepOption(command, words->take);
    setCommandRun(command, [words, name = command.get_name()] { return runRoll(name, *words); });
}

} // namespace stochord::cli
