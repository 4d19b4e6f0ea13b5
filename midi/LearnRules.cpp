/*
 * Holds the rules that turn what was counted in a MIDI file into the values of a song's track:
 * weights, rhythm codes, tempo, octave, channel, volume and texts. The functions keep no state,
 * and most force their result into the range a track accepts. trackOf() assembles a track from the
 * gathered facts with the help of the others, and conclude() gives the reason when no track was
 * kept.
 */
#include "midi/LearnRules.h"

#include "midi/LearnedSong.h"
#include "model/MusicVocabulary.h"

#include <cmath>

namespace stochord::learn_rules {
namespace {

constexpr auto kMaxWeight = static_cast<std::uint8_t>(track_limits::kWeight.max);
constexpr auto kMinTempo = static_cast<std::uint16_t>(track_limits::kTempo.min);
constexpr auto kMaxTempo = static_cast<std::uint16_t>(track_limits::kTempo.max);
constexpr auto kMaxNumerator = static_cast<unsigned>(track_limits::kNumerator.max);
constexpr unsigned kMaxDenominatorPower = 5; // 32
constexpr std::uint32_t kTicksPerQuarter = 120;

// Scales each row by its own largest count, which gets kMaxWeight; a count half as large gets
// about half of that. A row without counts adds nothing, which also avoids dividing by zero.
template <std::size_t N>
void addRowsOf(const std::array<std::array<std::uint64_t, N>, N>& counts, WeightTable& table)
{
    for (std::size_t from = 0; from < N; ++from) {
        const std::uint64_t most = *std::max_element(counts[from].begin(), counts[from].end());
        if (most == 0)
            continue;
        for (std::size_t to = 0; to < N; ++to) {
            const std::uint64_t count = counts[from][to];
            if (count == 0)
                continue;
            // Adding most / 2 rounds to the nearest weight, and the floor of 1 keeps a rare step
            // from vanishing.
            const std::uint64_t weight = std::max<std::uint64_t>(1, (kMaxWeight * count + most / 2) / most);
            table.add({static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to),
                       static_cast<std::uint8_t>(weight)});
        }
    }
}

} // namespace

std::uint8_t nearestCode(std::uint32_t lengthTicks, std::uint16_t division)
{
    // Both sides are multiplied out instead of divided, so no fraction is lost. With division 480,
    // a length of 240 scales to 28800, exactly the target of a 60-tick code.
    const std::uint64_t scaled = std::uint64_t{lengthTicks} * kTicksPerQuarter;
    std::uint8_t best = 0;
    std::uint64_t bestDistance = UINT64_MAX;
    for (unsigned code = 0; code < kCodes; ++code) {
        const std::uint64_t target = std::uint64_t{rhythmTicks(code)} * division;
        const std::uint64_t distance = scaled > target ? scaled - target : target - scaled;
        // On a tie the lower code stays.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<std::uint8_t>(code);
        }
    }
    return best;
}

void addRows(const KeySteps& counts, WeightTable& table)
{
    addRowsOf(counts, table);
}

void addRows(const LengthSteps& counts, WeightTable& table)
{
    addRowsOf(counts, table);
}

std::uint16_t bpmOf(std::uint32_t microsPerQuarter)
{
    if (microsPerQuarter == 0)
        return kMaxTempo;
    const double bpm = std::round(60000000.0 / microsPerQuarter);
    // Clamped while still a double, because a tiny value such as 1 microsecond gives 60000000, too
    // large for 16 bits. 500000 gives 120.
    return static_cast<std::uint16_t>(std::clamp(bpm, double{kMinTempo}, double{kMaxTempo}));
}

unsigned bestOctave(const std::array<std::uint64_t, kOctaves>& inside)
{
    unsigned best = kDefaultOctave;
    // The strict comparison lets the default octave win ties, then whichever comes earlier in this
    // list: equal counts in 1 and 3 give 1.
    for (unsigned o : {1u, 3u, 0u, 4u}) {
        if (inside[o] > inside[best])
            best = o;
    }
    return best;
}

std::uint8_t mainChannel(const std::array<std::uint64_t, 16>& uses)
{
    // The lowest channel wins a tie, and channel 0 is the answer when nothing was counted.
    return static_cast<std::uint8_t>(std::max_element(uses.begin(), uses.end()) - uses.begin());
}

std::string descriptionOf(std::string_view name, std::size_t number)
{
    std::string text;
    for (char c : name) {
        // Drops control characters but keeps bytes from 0x80 up, so names that are not ASCII
        // survive.
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            text.push_back(c);
        if (text.size() == Track::kMaxDescriptionLength)
            break;
    }
    // Trimmed after the cut, which may itself have left a space at the end.
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text.empty() ? "Track " + std::to_string(number) : text;
}

std::string labelOf(std::string_view name, std::size_t number)
{
    return "Track " + std::to_string(number) +
           (name.empty() ? std::string() : " (" + descriptionOf(name, number) + ")") + ": ";
}

std::string countOf(std::size_t n, const char* noun)
{
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

Track trackOf(const TrackFacts& facts)
{
    Track track;
    track.setDescription(descriptionOf(facts.name, facts.number));
    track.startMeasure = static_cast<std::uint16_t>(facts.startMeasure);
    track.endMeasure = static_cast<std::uint16_t>(facts.endMeasure);
    // Facts count channels from 0, tracks from 1.
    track.channel = static_cast<std::uint8_t>(facts.channel + 1);
    track.patch = facts.channel == kDrumChannel ? kDrumPatch : facts.program;
    track.tempo = bpmOf(facts.microsPerQuarter);
    track.timeSigNumerator =
        static_cast<std::uint8_t>(std::clamp<unsigned>(facts.numerator, 1, kMaxNumerator));
    // MIDI gives the denominator as a power of two: 3 means 8, and anything above 5 becomes 32.
    track.timeSigDenominator =
        static_cast<std::uint8_t>(1u << std::min<unsigned>(facts.denominatorPower, kMaxDenominatorPower));
    track.octave = static_cast<std::uint8_t>(facts.octave);
    // The average velocity, rounded: a sum of 250 over 3 notes gives 83. noteCount must not be 0,
    // so only tracks with notes may come here.
    track.volume = static_cast<std::uint8_t>(
        std::clamp<std::uint64_t>((facts.velocitySum + facts.noteCount / 2) / facts.noteCount, 1, 127));
    return track;
}

// Returns an empty text when at least one track was kept, else the reason for the failure. The
// line about surplus tracks is added to `dropped` in either case.
std::string conclude(const SongTally& tally, std::size_t kept, std::vector<std::string>& dropped)
{
    if (tally.overLimit > 0)
        dropped.push_back(countOf(tally.overLimit, "track") + " after the first " +
                          std::to_string(kLearnMaxTracks) + " left out");
    if (!tally.anyNotes)
        return "The MIDI file holds no notes";
    // Said for what left the tracks out: the measures, the keys, or both.
    if (kept > 0)
        return {};
    // No track failed for its keys, so the measures alone are to blame; the next test is the
    // reverse case.
    if (tally.noKeyFits == 0)
        return "The MIDI file holds no notes before measure 1000";
    if (tally.tooLate == 0)
        return "The MIDI file holds no notes that fit a track's 49 keys in any octave";
    return "The MIDI file holds no notes that fit a track: some tracks start after measure 999, "
           "the others have no note within 49 keys of any octave";
}

} // namespace stochord::learn_rules
