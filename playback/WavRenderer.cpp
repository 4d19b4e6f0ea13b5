/*
 * Renders MIDI data to a sound file by pulling blocks from FluidSynth's file renderer until the
 * piece and a short tail are done. The sound goes into a hidden part file beside the target, which
 * is moved over the target once its size has been checked. Each failure or cancellation returns
 * before that move, so the target keeps its old content and the part file is removed on the way
 * out. The order in which the objects in render() are made matters, since their destruction closes
 * the file before it is deleted.
 */
#include "playback/WavRenderer.h"

#include "io/ReadFile.h"
#include "io/RemoveOnSignal.h"
#include "io/UniqueFd.h"
#include "playback/EndOfPiece.h"
#include "playback/FluidEngine.h"
#include "playback/SoundFont.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <random>
#include <system_error>
#include <unistd.h>

namespace stochord {

namespace {

// Handed to FluidSynth as the period size and added to the frame count for each block; the two
// must agree or lengths and the size check go wrong.
constexpr int kPeriodFrames = 512;
constexpr std::uint64_t kWavHeaderBytes = 44;
constexpr std::uint64_t kBytesPerFrame = 4; // two channels of 16 bits

RenderResult failed(std::string error)
{
    RenderResult result;
    result.error = std::move(error);
    return result;
}

// Rendered between two reports of progress: about a third of a second of sound.
constexpr std::uint64_t kBlocksPerReport = 32;

std::string cannotWriteText(const std::filesystem::path& wav, AudioFileType type)
{
    return "Cannot write " + std::string(audioFileTypeName(type)) + " file " + wav.string() + ".";
}

// libsndfile's name of each kind, as FluidSynth's file renderer takes it; the
// renderer picks Vorbis itself for Ogg, where 16-bit samples do not apply.
const char* fileTypeSetting(AudioFileType type)
{
    switch (type) {
    case AudioFileType::Flac:
        return "flac";
    case AudioFileType::OggVorbis:
        return "oga";
    case AudioFileType::Wav:
        break;
    }
    return "wav";
}

// A new, empty file beside the target, made exclusively so that nothing
// existing is followed or overwritten; removed again unless kept.
class PartFile {
public:
    // Leaves path_ empty when no file could be made, which callers must test. For "out.wav" a
    // candidate looks like ".out.wav.part123456".
    explicit PartFile(const std::filesystem::path& target)
    {
        // The same folder as the target keeps both on one file system as a rule, which rename()
        // needs.
        const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
        std::random_device entropy;
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const auto candidate =
                folder / ("." + target.filename().string() + ".part" + std::to_string(entropy() % 1000000u));
            UniqueFd fd(::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
            if (fd.valid()) {
                // The file just reserves its name here; FluidSynth opens it again by path.
                if (fd.close())
                    path_ = candidate;
                else
                    std::filesystem::remove(candidate);
            } else if (errno != EEXIST) {
                // Another name helps only when this one is taken. A missing folder or a lack of
                // permission would fail each time.
                break;
            }
        }
        if (!path_.empty()) {
            watchedPath_ = path_.string();
            watch_.emplace(watchedPath_);
        }
    }
    ~PartFile()
    {
        if (!path_.empty()) {
            // The overload with an error code does not throw for a failed removal, which in a
            // destructor would end the program.
            std::error_code ignored;
            std::filesystem::remove(path_, ignored);
        }
    }
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Flushes the bytes to disk and moves the file over the target.
    bool moveTo(const std::filesystem::path& target)
    {
        // fsync() works on the file and not on the descriptor's own writes, so a fresh read-only
        // descriptor will do after the renderer has closed its own.
        UniqueFd fd(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
        if (!fd.valid())
            return false;
        // Done before the rename, so that after a crash the target's name does not stand for data
        // that had not reached the disk.
        const bool synced = ::fsync(fd.get()) == 0;
        if (!fd.close() || !synced)
            return false;
        std::error_code error;
        std::filesystem::rename(path_, target, error);
        if (error)
            return false;
        // An empty path tells the destructor that there is nothing left to remove.
        path_.clear();
        watch_.reset();
        return true;
    }

private:
    std::filesystem::path path_;
    // Removed should the command-line companion be interrupted while rendering.
    std::string watchedPath_;
    std::optional<RemoveOnSignal> watch_;
};

struct RendererDeleter {
    void operator()(fluid_file_renderer_t* renderer) const { delete_fluid_file_renderer(renderer); }
};

} // namespace

WavRenderer::WavRenderer(std::filesystem::path soundFont) : soundFont_(std::move(soundFont)) {}

RenderResult WavRenderer::renderFile(const std::filesystem::path& midiFile,
                                     const std::filesystem::path& wav) const
{
    std::string midi;
    if (readFileContents(midiFile, midi) != FileReadResult::Ok)
        return failed("Cannot read MIDI file " + midiFile.string() + ".");
    return render(midi, wav);
}

RenderResult WavRenderer::render(std::string_view midi, const std::filesystem::path& wav, AudioFileType type,
                                 const RenderProgress& progress) const
{
    const auto cannotWrite = [type](const std::filesystem::path& path) {
        return cannotWriteText(path, type);
    };
    if (!looksLikeMidi(midi))
        return failed("The MIDI data is not a Standard MIDI File.");
    // Declared before the engine and the renderer, so it is destroyed after them: on an early
    // return the file is closed first and then deleted.
    PartFile part(wav);
    if (part.path().empty())
        return failed(cannotWrite(wav));

    // The "sample" timing source moves the player on by the sound rendered instead of the clock,
    // which allows rendering faster than real time. "s16" is what kBytesPerFrame counts on.
    const FluidSetting settings[] = {
        {"audio.file.name", part.path().string()},
        {"audio.file.type", fileTypeSetting(type)},
        {"audio.file.format", "s16"},
        {"audio.period-size", std::to_string(kPeriodFrames)},
        {"player.timing-source", "sample"},
    };
    FluidEngine engine;
    if (auto started = engine.start(chooseSoundFont(soundFont_), settings); !started)
        return failed(started.reason);
    if (auto loaded = engine.loadMidi(midi); !loaded)
        return failed(loaded.reason);
    if (!engine.play())
        return failed("The MIDI data could not be played.");

    const double rate = engine.sampleRate();
    std::uint64_t frames = 0;
    std::uint64_t pieceFrames = 0;
    {
        // Made last and deleted first, like an audio driver; deleting it closes the WAV file.
        std::unique_ptr<fluid_file_renderer_t, RendererDeleter> renderer(
            new_fluid_file_renderer(engine.synth()));
        if (!renderer)
            return failed(cannotWrite(wav));
        const auto renderBlock = [&] {
            if (fluid_file_renderer_process_block(renderer.get()) != FLUID_OK)
                return false;
            frames += kPeriodFrames;
            return true;
        };
        EndOfPiece end(kTailLimitSeconds);
        std::uint64_t blocks = 0;
        // At least one block is rendered before the end is asked about, so even an empty piece
        // gives some sound frames.
        do {
            if (!renderBlock())
                return failed(cannotWrite(wav));
            // Blocks are counted only when there is someone to report to.
            if (progress && ++blocks % kBlocksPerReport == 0) {
                // A piece with no known length reports 0, and a tick past the total is held at 1.
                const PlayerProgress at = engine.progress();
                const double fraction =
                    at.totalTicks > 0 ? std::min(1.0, static_cast<double>(at.tick) / at.totalTicks) : 0.0;
                // The result has cancelled set, ok false and an empty error, so a caller can tell
                // it from a failure.
                if (!progress(fraction)) {
                    RenderResult cancelled;
                    cancelled.cancelled = true;
                    return cancelled;
                }
            }
        } while (!end.reached(engine.progress(), static_cast<double>(frames) / rate));
        pieceFrames = frames;
        // The tail is filled with whole blocks and may run up to 511 frames over. At 44100 Hz it
        // asks for 11025 frames and gets 22 blocks, 11264 frames.
        const std::uint64_t tailEnd = frames + static_cast<std::uint64_t>(kTailSeconds * rate);
        while (frames < tailEnd) {
            if (!renderBlock())
                return failed(cannotWrite(wav));
        }
    }

    // The file renderer cannot report a failed close; a short file shows it
    // (compressed sound has no size to expect, but never none).
    std::error_code sizeError;
    // Must come after the scope above, whose end deletes the renderer and so completes the file.
    const auto written = std::filesystem::file_size(part.path(), sizeError);
    // For WAV, 100 blocks are 51200 frames, so at least 44 + 204800 = 204844 bytes are expected.
    const std::uint64_t least = type == AudioFileType::Wav ? kWavHeaderBytes + frames * kBytesPerFrame : 1;
    if (sizeError || written < least)
        return failed(cannotWrite(wav));
    if (!part.moveTo(wav))
        return failed(cannotWrite(wav));

    RenderResult result;
    result.ok = true;
    // Counts the tail as well, whereas pieceSeconds stops where the tail began.
    result.frames = frames;
    result.seconds = static_cast<double>(frames) / rate;
    result.pieceSeconds = static_cast<double>(pieceFrames) / rate;
    return result;
}

} // namespace stochord
