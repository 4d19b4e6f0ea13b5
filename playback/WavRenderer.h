#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace stochord {

class OutputFile;

struct RenderResult {
    bool ok = false;
    std::string error;        // one line when not ok
    std::uint64_t frames = 0; // sound frames written
    double seconds = 0.0;     // length of the sound
    // Where the piece ended (its last event played and every voice gone, or
    // the tail limit reached); the rest of the file is the quiet tail.
    double pieceSeconds = 0.0;
};

// Renders a MIDI file to a 16-bit stereo WAV file through FluidSynth's file
// renderer, as fast as the machine allows. The sound lasts until every event
// has been played and the notes have died out, plus a short tail. The WAV
// goes out through OutputFile: a file is replaced only when the sound is
// complete, so a failure leaves an older file intact; a device or FIFO is
// written into.
class WavRenderer {
public:
    // Notes may ring on this long after the last event before rendering ends.
    static constexpr double kTailLimitSeconds = 3.0;
    // Rendered after the notes have ended, so the reverb fades instead of being cut.
    static constexpr double kTailSeconds = 0.25;

    // An empty path: STOCHORD_SOUNDFONT, else Debian's default.
    explicit WavRenderer(std::filesystem::path soundFont = {});

    RenderResult render(std::string_view midi, const std::filesystem::path& wav) const;
    // Renders into an output already open; the caller commits it. `name`
    // is the output as messages call it ("standard output").
    RenderResult renderInto(std::string_view midi, OutputFile& out, std::string_view name) const;
    RenderResult renderFile(const std::filesystem::path& midiFile, const std::filesystem::path& wav) const;

private:
    RenderResult renderToFile(std::string_view midi, const std::filesystem::path& file,
                              std::string_view name) const;

    std::filesystem::path soundFont_;
};

} // namespace stochord
