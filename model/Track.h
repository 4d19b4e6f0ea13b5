#pragma once

#include "model/WeightTable.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace stochord {

// One voice of a song. The description holds Windows-1252 bytes, zero-terminated;
// bytes after the terminator carry no meaning.
struct Track {
    static constexpr std::size_t kDescriptionSize = 51;
    static constexpr std::size_t kMaxDescriptionLength = kDescriptionSize - 1;

    Track();

    std::array<char, kDescriptionSize> description{};
    std::uint16_t startMeasure = 0;
    std::uint16_t endMeasure = 0;
    std::uint8_t patch = 0;
    std::uint8_t channel = 1;
    std::uint16_t tempo = 120;
    std::uint8_t timeSigNumerator = 4;
    std::uint8_t timeSigDenominator = 4;
    std::uint8_t octave = 2;
    std::uint8_t volume = 80;
    NoteTable noteTable;
    RhythmTable rhythmTable;

    // The description bytes up to the terminator (at most 50).
    std::string descriptionText() const;
    // Stores the first 50 bytes of text and zero-fills the rest of the field.
    void setDescription(std::string_view text);

    // Equal settings, equal description text and equal tables.
    friend bool operator==(const Track& a, const Track& b);
};

} // namespace stochord
