#include "cli/CommandLine.h"
#include "cli/CommandOptions.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/FullProgram.h"
#include "cli/KeepWords.h"
#include "cli/TakeRead.h"

#include "io/OutputFile.h"
#include "playback/AudioFileRenderer.h"

#include <memory>

namespace stochord::cli {

namespace {

struct RenderWords {
    std::string song;
    std::string out;
    TakeChoice take;
    bool normalize = false;
};

int runRender(const std::string& name, const RenderWords& words)
{
    const auto take = readSongTakeMidi(name, words.song, words.take);
    if (const int* status = std::get_if<int>(&take))
        return *status;
    const std::string& midi = std::get<std::string>(take);

    const auto out = openOutput(name, words.out, words.song);
    if (!out)
        return 1;
    // A file is replaced only once the sound is complete; a pipe or device
    // gets it as it is copied from a private scratch file (see AudioFileRenderer).
    // Any other name is WAV, as every name was before the other kinds came;
    // standard output has no extension and is WAV.
    const AudioFileType type = words.out == kStandardStream
                                   ? AudioFileType::Wav
                                   : audioFileTypeFor(words.out).value_or(AudioFileType::Wav);
    AudioFileRenderer renderer;
    renderer.setNormalize(words.normalize);
    const RenderResult rendered = renderer.renderInto(midi, *out, outputName(words.out), type);
    if (!rendered.ok)
        return fail(name, 1, rendered.error);
    return finishOutput(name, words.out, *out);
}

} // namespace

void addRenderCommand(CLI::App& program)
{
    auto words = std::make_shared<RenderWords>();
    CLI::App& command = *program.add_subcommand("render", kRenderSummary);
    addSongArgument(command, words->song);
    addOutputOption(
        command, words->out,
        "the sound (FLAC for .flac, Ogg Vorbis for .ogg or .oga, WAV for .wav, any other name and -)")
        ->type_name("OUT.wav|OUT.flac|OUT.ogg");
    addTakeOptions(command, words->take);
    addKeepOption(command, words->take);
    command.add_flag(
        "--normalize", words->normalize,
        "the loudest sample at -1 dBFS (the piece is rendered twice); without it the synthesizer's "
        "own level");
    setCommandRun(command, [words, name = command.get_name()] { return runRender(name, *words); });
}

} // namespace stochord::cli
