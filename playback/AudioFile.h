#pragma once

#include <cctype>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace stochord {

// The kinds of sound file a take can be written as.
enum class AudioFileType { Wav, Flac, OggVorbis };

// The kind an output's name asks for by its extension (.wav, .flac, .ogg or
// .oga, in any case); nothing for any other name.
inline std::optional<AudioFileType> audioFileTypeFor(std::string_view name)
{
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || name.find('/', dot) != std::string_view::npos)
        return std::nullopt;
    std::string extension;
    for (const char c : name.substr(dot + 1))
        extension += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == "wav")
        return AudioFileType::Wav;
    if (extension == "flac")
        return AudioFileType::Flac;
    if (extension == "ogg" || extension == "oga")
        return AudioFileType::OggVorbis;
    return std::nullopt;
}

// How people call the kind, for messages ("Cannot write FLAC file ...").
inline std::string_view audioFileTypeName(AudioFileType type)
{
    switch (type) {
    case AudioFileType::Flac:
        return "FLAC";
    case AudioFileType::OggVorbis:
        return "Ogg Vorbis";
    case AudioFileType::Wav:
        break;
    }
    return "WAV";
}

struct RenderResult {
    bool ok = false;
    bool cancelled = false;   // the progress callback asked to stop; nothing was written
    std::string error;        // one line when not ok and not cancelled
    std::uint64_t frames = 0; // sound frames written
    double seconds = 0.0;     // length of the sound
    // Where the piece ended (its last event played and every voice gone, or
    // the tail limit reached); the rest of the file is the quiet tail.
    double pieceSeconds = 0.0;
};

// Told how far rendering has come (0..1, by the MIDI file's ticks) now and
// then; returning false stops it.
using RenderProgress = std::function<bool(double fraction)>;

} // namespace stochord
