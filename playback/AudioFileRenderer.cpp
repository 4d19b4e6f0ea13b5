/*
 * Turns MIDI data into a sound file by running a FluidSynth engine block by block, as fast as it
 * can compute. render opens the output and commits it only on success; renderInto decides whether
 * the sound is written straight to the output's working path or to a scratch file that is then
 * copied. renderToFile does the rendering, and when normalizing it first has measure play the
 * whole piece without a file to find the gain. Both passes use the same block size, end test and
 * tail, so the measured peak belongs to the sound that is written.
 */
#include "playback/AudioFileRenderer.h"

#include "io/OutputFile.h"
#include "io/ReadFile.h"
#include "io/RemoveOnSignal.h"
#include "io/SystemReason.h"
#include "io/TempMidiFile.h"
#include "io/UniqueFd.h"
#include "playback/EndOfPiece.h"
#include "playback/FluidEngine.h"
#include "playback/SoundFont.h"

#include <fluidsynth.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <system_error>
#include <unistd.h>

namespace stochord {

namespace {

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

std::string cannotWriteText(std::string_view name, AudioFileType type, const std::string& reason)
{
    return "Cannot write " + std::string(audioFileTypeName(type)) + " file " + std::string(name) + ": " +
           reason + ".";
}

// An error of 0 means no system error is known, and the message then says the file came out short.
// Callers clear errno before the step they report on, so that an old value is not blamed.
std::string cannotWrite(std::string_view name, AudioFileType type, int error)
{
    return cannotWriteText(name, type, error != 0 ? systemReason(error) : "the sound file came out short");
}

// The extension of a scratch file holding sound of `type`.
const char* scratchExtension(AudioFileType type)
{
    switch (type) {
    case AudioFileType::Flac:
        return ".flac";
    case AudioFileType::OggVorbis:
        return ".ogg";
    case AudioFileType::Wav:
        break;
    }
    return ".wav";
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

// A sound file's header is finished when the sound ends, so a target that
// cannot be positioned (a pipe, standard output) gets the sound from a file
// made first in the user's private temporary folder, removed again however
// the command ends.
struct ScratchSound {
    // Members are destroyed in reverse order: the watch goes first, then the name it was given,
    // and the file's owner last.
    TempMidiFile::Created created;
    std::string watchedName;
    std::optional<RemoveOnSignal> watch;
};

// Copies from the current position to the end of the file, where read returns 0. An interrupted
// read is tried again. A read error is recorded in the output as well, so the caller finds the
// reason in one place whichever side failed.
bool copyInto(int from, OutputFile& out)
{
    std::array<char, 64 * 1024> chunk{};
    for (;;) {
        const ssize_t n = ::read(from, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            out.writeFailed(errno);
            return false;
        }
        if (n == 0)
            return true;
        if (!out.write(std::string_view(chunk.data(), static_cast<std::size_t>(n))))
            return false;
    }
}

struct RendererDeleter {
    void operator()(fluid_file_renderer_t* renderer) const { delete_fluid_file_renderer(renderer); }
};

} // namespace

AudioFileRenderer::AudioFileRenderer(std::filesystem::path soundFont) : soundFont_(std::move(soundFont)) {}

RenderResult AudioFileRenderer::renderFile(const std::filesystem::path& midiFile,
                                           const std::filesystem::path& wav) const
{
    // The input is read in full before the output is opened, so an unreadable MIDI file leaves the
    // target alone.
    std::string midi;
    if (readFileContents(midiFile, midi) != FileReadResult::Ok)
        return failed("Cannot read MIDI file " + midiFile.string() + ".");
    return render(midi, wav);
}

RenderResult AudioFileRenderer::render(std::string_view midi, const std::filesystem::path& wav,
                                       AudioFileType type, const RenderProgress& progress) const
{
    // Opened before any sound is made, so a target that cannot be opened fails at once and not
    // after a long rendering. A cancelled result has ok false too, so it also skips the commit
    // below.
    OutputFile out(wav);
    if (!out.isOpen())
        return failed(cannotWriteText(wav.string(), type, out.reason()));
    RenderResult result = renderInto(midi, out, wav.string(), type, progress);
    if (result.ok && out.commit() != FileWriteResult::Ok)
        return failed(cannotWriteText(wav.string(), type, out.reason()));
    return result;
}

RenderResult AudioFileRenderer::renderInto(std::string_view midi, OutputFile& out, std::string_view name,
                                           AudioFileType type, const RenderProgress& progress) const
{
    if (!looksLikeMidi(midi))
        return failed("The MIDI data is not a Standard MIDI File.");
    // Here the output has a working file of its own, which the renderer can fill and position in
    // directly. The other case goes through the scratch file below.
    if (out.replacing())
        return renderToFile(midi, out.writingPath(), name, type, progress);

    // Made and watched with the terminating signals held back (see OutputFile).
    std::optional<TerminatingSignalsHeld> held(std::in_place);
    const std::filesystem::path folder = TempMidiFile::defaultDirectory();
    ScratchSound scratch{TempMidiFile::create(folder, 0, scratchExtension(type)), {}, {}};
    if (!scratch.created.file)
        return failed("Cannot make room for the sound in the temporary folder " + folder.string() + ": " +
                      scratch.created.error + ".");
    const TempMidiFile& file = *scratch.created.file;
    scratch.watchedName = file.path().string();
    scratch.watch.emplace(scratch.watchedName);
    // Signals are let through again once the file is under watch, so the long rendering that
    // follows can be interrupted and the file still be removed.
    held.reset();
    // What fails while the sound is made fails in the temporary folder, not on the output.
    RenderResult result = renderToFile(
        midi, file.path(),
        "'" + file.path().string() + "' (the sound's scratch file, in the temporary folder)", type, progress);
    if (!result.ok)
        return result;
    // Opened after renderToFile has closed the sound, so the header read here is the finished one.
    // If this open fails, the output may have no reason of its own, and errno supplies it.
    UniqueFd sound(::open(file.path().c_str(), O_RDONLY | O_CLOEXEC));
    if (!sound.valid() || !copyInto(sound.get(), out))
        return failed(cannotWriteText(name, type, out.reason().empty() ? systemReason(errno) : out.reason()));
    return result;
}

std::optional<AudioFileRenderer::Loudness>
AudioFileRenderer::measure(std::string_view midi, const RenderProgress& progress, RenderResult& result) const
{
    // With the "sample" timing source the player advances by the samples rendered and not by the
    // clock. The piece then comes out the same however fast the blocks are computed.
    const FluidSetting settings[] = {
        {"audio.period-size", std::to_string(kPeriodFrames)},
        {"player.timing-source", "sample"},
    };
    FluidEngine engine;
    if (auto started = engine.start(chooseSoundFont(soundFont_), settings); !started) {
        result = failed(started.reason);
        return std::nullopt;
    }
    if (auto loaded = engine.loadMidi(midi); !loaded) {
        result = failed(loaded.reason);
        return std::nullopt;
    }
    if (!engine.play()) {
        result = failed("The MIDI data could not be played.");
        return std::nullopt;
    }
    // The same blocks as the file gets, the same end and tail: the same samples.
    const double rate = engine.sampleRate();
    std::array<float, kPeriodFrames> left{};
    std::array<float, kPeriodFrames> right{};
    Loudness loudness;
    loudness.gain = fluid_synth_get_gain(engine.synth());
    std::uint64_t frames = 0;
    // Left and right go to separate buffers, each from offset 0 with a step of 1. The peak is the
    // largest absolute sample of either channel, so a deep negative swing counts as much as a
    // positive one.
    const auto renderBlock = [&] {
        if (fluid_synth_write_float(engine.synth(), kPeriodFrames, left.data(), 0, 1, right.data(), 0, 1) !=
            FLUID_OK)
            return false;
        for (std::size_t i = 0; i < left.size(); ++i)
            loudness.peak = std::max({loudness.peak, std::abs(double(left[i])), std::abs(double(right[i]))});
        frames += kPeriodFrames;
        return true;
    };
    EndOfPiece end(kTailLimitSeconds);
    std::uint64_t blocks = 0;
    do {
        if (!renderBlock()) {
            result = failed("The piece could not be rendered.");
            return std::nullopt;
        }
        // Without a callback the counter is not even advanced. With one, it is called after blocks
        // 32, 64 and so on, which is every 16384 frames. A piece with no ticks reports 0 to avoid
        // a division by zero, and the fraction is capped at 1.
        if (progress && ++blocks % kBlocksPerReport == 0) {
            const PlayerProgress at = engine.progress();
            const double fraction =
                at.totalTicks > 0 ? std::min(1.0, static_cast<double>(at.tick) / at.totalTicks) : 0.0;
            if (!progress(fraction)) {
                result = RenderResult();
                result.cancelled = true;
                return std::nullopt;
            }
        }
    } while (!end.reached(engine.progress(), static_cast<double>(frames) / rate));
    // The tail is made of whole blocks and so may run past its end by up to 511 frames. At 44100
    // frames a second, one second of tail would take 87 blocks, or 44544 frames.
    const std::uint64_t tailEnd = frames + static_cast<std::uint64_t>(kTailSeconds * rate);
    while (frames < tailEnd)
        if (!renderBlock())
            break;
    return loudness;
}

RenderResult AudioFileRenderer::renderToFile(std::string_view midi, const std::filesystem::path& file,
                                             std::string_view name, AudioFileType type,
                                             const RenderProgress& outerProgress) const
{
    // Normalized, the measuring pass is the first half of the way and the file the second.
    std::optional<float> gain;
    RenderProgress progress = outerProgress;
    if (normalize_) {
        RenderResult failure;
        // An empty callback must stay empty: wrapped in a lambda it would look set, and calling it
        // would throw. Half of this pass is reported as 0.25, and half of the file pass as 0.75.
        const RenderProgress firstHalf =
            outerProgress ? RenderProgress([&](double fraction) { return outerProgress(fraction / 2); })
                          : RenderProgress();
        // The new gain is the measured gain times the wanted peak over the measured peak. If the
        // wanted peak were 0 dBFS, an amplitude of 1, a gain of 0.2 with a peak of 0.5 would
        // become 0.4. A failed or cancelled measurement is returned as it is, before any file is
        // made.
        const auto loudness = measure(midi, firstHalf, failure);
        if (!loudness)
            return failure;
        // Silence stays silence; FluidSynth takes gains up to 10.
        if (loudness->peak > 0)
            gain = static_cast<float>(
                std::min(10.0, loudness->gain * std::pow(10.0, kNormalPeakDbfs / 20) / loudness->peak));
        if (outerProgress)
            progress = [&](double fraction) { return outerProgress(0.5 + fraction / 2); };
    }

    const FluidSetting settings[] = {
        {"audio.file.name", file.string()}, {"audio.file.type", fileTypeSetting(type)},
        {"audio.file.format", "s16"},       {"audio.period-size", std::to_string(kPeriodFrames)},
        {"player.timing-source", "sample"},
    };
    FluidEngine engine;
    if (auto started = engine.start(chooseSoundFont(soundFont_), settings); !started)
        return failed(started.reason);
    if (auto loaded = engine.loadMidi(midi); !loaded)
        return failed(loaded.reason);
    // Set before play, so that the first block already has the new gain.
    if (gain)
        fluid_synth_set_gain(engine.synth(), *gain);
    if (!engine.play())
        return failed("The MIDI data could not be played.");

    const double rate = engine.sampleRate();
    std::uint64_t frames = 0;
    std::uint64_t pieceFrames = 0;
    {
        // Made last and deleted first, like an audio driver; deleting it closes the WAV file.
        errno = 0;
        std::unique_ptr<fluid_file_renderer_t, RendererDeleter> renderer(
            new_fluid_file_renderer(engine.synth()));
        if (!renderer)
            return failed(cannotWrite(name, type, errno));
        const auto renderBlock = [&] {
            // Cleared for each block, so that a failure reports the error of this block or none.
            errno = 0;
            if (fluid_file_renderer_process_block(renderer.get()) != FLUID_OK)
                return false;
            frames += kPeriodFrames;
            return true;
        };
        EndOfPiece end(kTailLimitSeconds);
        std::uint64_t blocks = 0;
        do {
            if (!renderBlock())
                return failed(cannotWrite(name, type, errno));
            if (progress && ++blocks % kBlocksPerReport == 0) {
                const PlayerProgress at = engine.progress();
                const double fraction =
                    at.totalTicks > 0 ? std::min(1.0, static_cast<double>(at.tick) / at.totalTicks) : 0.0;
                // Leaving here deletes the renderer and closes the partial file. The result has
                // neither ok nor an error text, which is how callers tell a cancellation from a
                // failure.
                if (!progress(fraction)) {
                    RenderResult cancelled;
                    cancelled.cancelled = true;
                    return cancelled;
                }
            }
        } while (!end.reached(engine.progress(), static_cast<double>(frames) / rate));
        // Noted before the tail is added, so pieceSeconds leaves the tail out while seconds
        // includes it.
        pieceFrames = frames;
        const std::uint64_t tailEnd = frames + static_cast<std::uint64_t>(kTailSeconds * rate);
        while (frames < tailEnd) {
            if (!renderBlock())
                return failed(cannotWrite(name, type, errno));
        }
    }

    // The file renderer cannot report a failed close; a short file shows it
    // (compressed sound has no size to expect, but never none).
    std::error_code sizeError;
    const auto written = std::filesystem::file_size(file, sizeError);
    // A WAV file has a size that can be foretold: 100 blocks are 51200 frames, so at least 44 +
    // 204800 = 204844 bytes. The check must come after the block above, where deleting the
    // renderer completes the file.
    const std::uint64_t least = type == AudioFileType::Wav ? kWavHeaderBytes + frames * kBytesPerFrame : 1;
    // A file that is merely short leaves sizeError at 0, which selects the "came out short" text.
    if (sizeError || written < least)
        return failed(cannotWrite(name, type, sizeError.value()));

    RenderResult result;
    result.ok = true;
    result.frames = frames;
    result.seconds = static_cast<double>(frames) / rate;
    result.pieceSeconds = static_cast<double>(pieceFrames) / rate;
    return result;
}

} // namespace stochord
