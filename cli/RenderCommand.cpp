#include "cli/CommandLine.h"
#include "cli/CommandOptions.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"

#include "io/ReadFile.h"
#include "playback/WavRenderer.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

namespace stochord::cli {

namespace {

struct RenderWords {
    std::string song;
    std::string out;
    TakeChoice take;
};

// A private directory that is removed with everything in it.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / "stochord-cli-XXXXXX").string();
        if (!error && ::mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

int runRender(const std::string& name, const RenderWords& words)
{
    const auto read = readSongWithTracks(name, words.song);
    if (const int* status = std::get_if<int>(&read))
        return *status;
    const std::string midi = takeMidi(std::get<SongState>(read), words.take);

    if (words.out != kStandardStream) {
        // Any other name is WAV, as every name was before the other kinds came.
        const AudioFileType type = audioFileTypeFor(words.out).value_or(AudioFileType::Wav);
        const RenderResult rendered = WavRenderer().render(midi, words.out, type);
        return rendered.ok ? 0 : fail(name, 1, rendered.error);
    }
    // A WAV header holds the length of the sound, known only at the end, so
    // the sound is made in a file first.
    const ScratchFolder scratch;
    if (scratch.path().empty())
        return fail(name, 1, "cannot create a temporary folder for the sound");
    const auto wav = scratch.path() / "take.wav";
    const RenderResult rendered = WavRenderer().render(midi, wav);
    if (!rendered.ok)
        return fail(name, 1, rendered.error);
    std::string bytes;
    if (readFileContents(wav, bytes) != FileReadResult::Ok)
        return fail(name, 1, "cannot read the rendered sound back");
    return writeOutput(name, words.out, bytes);
}

} // namespace

void addRenderCommand(CLI::App& program)
{
    auto words = std::make_shared<RenderWords>();
    CLI::App& command =
        *program.add_subcommand("render", "Render a take of the song to a WAV, FLAC or Ogg Vorbis file");
    addSongArgument(command, words->song);
    addOutputOption(
        command, words->out,
        "the sound (FLAC for .flac, Ogg Vorbis for .ogg or .oga, WAV for .wav, any other name and -)")
        ->type_name("OUT.wav|OUT.flac|OUT.ogg");
    addTakeOptions(command, words->take);
    setCommandRun(command, [words, name = command.get_name()] { return runRender(name, *words); });
}

} // namespace stochord::cli
