#pragma once

#include "playback/AudioFile.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace stochord {

class OutputFile;

// Renders a MIDI file to a 16-bit stereo WAV or FLAC file, or to Ogg Vorbis,
// through FluidSynth's file renderer, as fast as the machine allows. The
// sound lasts until every event has been played and the notes have died out,
// plus a short tail. The file goes out through OutputFile: a file is replaced
// only when the sound is complete, so a failure or a cancel leaves an older
// file intact; a device or FIFO is written into.
class AudioFileRenderer {
public:
    // Notes may ring on this long after the last event before rendering ends.
    static constexpr double kTailLimitSeconds = 3.0;
    // Rendered after the notes have ended, so the reverb fades instead of being cut.
    static constexpr double kTailSeconds = 0.25;

    // The loudest sample of a normalized file: -1 dBFS.
    static constexpr double kNormalPeakDbfs = -1.0;

    // An empty path: STOCHORD_SOUNDFONT, else Debian's default.
    explicit AudioFileRenderer(std::filesystem::path soundFont = {});

    // With `on`, the piece is rendered twice: once to find its loudest
    // sample, then into the file with the synthesizer's gain set so that it
    // peaks at kNormalPeakDbfs. Off (the default), the file is as ever.
    void setNormalize(bool on) { normalize_ = on; }

    RenderResult render(std::string_view midi, const std::filesystem::path& wav,
                        AudioFileType type = AudioFileType::Wav, const RenderProgress& progress = {}) const;
    // Renders into an output already open; the caller commits it (not after
    // a cancel). `name` is the output as messages call it ("standard output").
    RenderResult renderInto(std::string_view midi, OutputFile& out, std::string_view name,
                            AudioFileType type = AudioFileType::Wav,
                            const RenderProgress& progress = {}) const;
    RenderResult renderFile(const std::filesystem::path& midiFile, const std::filesystem::path& wav) const;

private:
    RenderResult renderToFile(std::string_view midi, const std::filesystem::path& file, std::string_view name,
                              AudioFileType type, const RenderProgress& progress) const;

    // The loudest sample of the piece at the synthesizer's own gain (0..),
    // and that gain; nullopt after a failure or cancel, told in `result`.
    struct Loudness {
        double peak = 0;
        double gain = 0;
    };
    std::optional<Loudness> measure(std::string_view midi, const RenderProgress& progress,
                                    RenderResult& result) const;

    std::filesystem::path soundFont_;
    bool normalize_ = false;
};

} // namespace stochord
