#pragma once

#include "model/Track.h"
#include "model/TrackLimits.h"
#include "model/WeightTable.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace stochord::learn_rules {

// How a file's notes become a track's settings; shared by the learner over a
// whole file in memory and the one that reads a file track by track.
inline constexpr unsigned kKeys = 49;
inline constexpr unsigned kCodes = 6;
inline constexpr unsigned kOctaves = 5;
inline constexpr unsigned kDefaultOctave = 2;
inline constexpr unsigned kDrumChannel = 9; // channel 10 on the wire
inline constexpr std::uint8_t kDrumPatch = 128;
inline constexpr std::uint32_t kDefaultMicrosPerQuarter = 500000;
inline constexpr unsigned kDefaultNumerator = 4;
inline constexpr unsigned kDefaultDenominatorPower = 2;

// The lowest MIDI key of the window of an octave index.
constexpr unsigned windowBottom(unsigned octave)
{
    return 12 * octave + 12;
}

constexpr bool inWindow(unsigned key, unsigned octave)
{
    return key >= windowBottom(octave) && key < windowBottom(octave) + kKeys;
}

// The nearest of the six lengths, in the file's ticks; of two equally near the longer.
std::uint8_t nearestCode(std::uint32_t lengthTicks, std::uint16_t division);

using KeySteps = std::array<std::array<std::uint64_t, kKeys>, kKeys>;
using LengthSteps = std::array<std::array<std::uint64_t, kCodes>, kCodes>;

// Each row's weights follow its counts, the largest 99 and none below 1.
void addRows(const KeySteps& counts, WeightTable& table);
void addRows(const LengthSteps& counts, WeightTable& table);

std::uint16_t bpmOf(std::uint32_t microsPerQuarter);

// The octave index whose window holds most notes; of equals the one nearest no displacement.
unsigned bestOctave(const std::array<std::uint64_t, kOctaves>& inside);

// The channel most notes use; of equals the lower.
std::uint8_t mainChannel(const std::array<std::uint64_t, 16>& uses);

// Printable bytes of a track name, as a description holds them; "Track N" when none are.
std::string descriptionOf(std::string_view name, std::size_t number);

// "Track 3 (Bass): ", what each line about a track begins with.
std::string labelOf(std::string_view name, std::size_t number);

// "1 note", "2 notes".
std::string countOf(std::size_t n, const char* noun);

// The settings that follow from what a kept track's notes say.
struct TrackFacts {
    std::string_view name;
    std::size_t number = 0;
    std::uint64_t startMeasure = 1;
    std::uint64_t endMeasure = 1; // already within the last measure
    std::uint8_t channel = 0;     // as on the wire
    std::uint8_t program = 0;     // the program in force at the first note
    std::uint32_t microsPerQuarter = kDefaultMicrosPerQuarter;
    unsigned numerator = kDefaultNumerator;
    unsigned denominatorPower = kDefaultDenominatorPower;
    unsigned octave = kDefaultOctave;
    std::uint64_t velocitySum = 0;
    std::uint64_t noteCount = 0; // at least 1
};

// The track, its tables still empty.
Track trackOf(const TrackFacts& facts);

// What the learners count while going through the tracks.
struct SongTally {
    bool anyNotes = false;
    std::size_t overLimit = 0;
    std::size_t tooLate = 0;
    std::size_t noKeyFits = 0;
};

// The song's last line about left-out tracks and, when no track was kept,
// the reason why not (empty when the song is good).
std::string conclude(const SongTally& tally, std::size_t kept, std::vector<std::string>& dropped);

} // namespace stochord::learn_rules
