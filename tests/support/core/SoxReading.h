#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace stochord::test {

// A sound file as sox, an independent reader, sees it.
struct SoxReading {
    std::string type;     // soxi -t: "wav", "flac", "vorbis"
    std::string encoding; // soxi -e: "Signed Integer PCM", "FLAC", "Vorbis"
    int channels = 0;
    int sampleRate = 0;
    double seconds = 0.0;
    double rms = 0.0; // sox stat's RMS amplitude, full scale 1.0
};

// Whether soxi and sox are installed, with Ogg Vorbis among their formats.
bool soxAvailable();

// What soxi and sox say of the file; nothing when they cannot read it.
std::optional<SoxReading> soxRead(const std::filesystem::path& file);

} // namespace stochord::test
