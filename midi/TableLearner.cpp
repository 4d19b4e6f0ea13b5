/*
 * Turns a parsed MIDI file into tracks of settings plus weighted transition tables. learnSong
 * walks the file's tracks in order and hands those with notes to one TrackLearner, which shares
 * the file and its measure map across the calls. The learner first narrows the notes by measure
 * and by key window, then derives the settings from what remains and counts melody steps into the
 * tables. The helpers rely on notes, programs, tempos and metres standing in tick order.
 */
#include "midi/TableLearner.h"

#include "midi/MeasureMap.h"
#include "model/MusicVocabulary.h"
#include "model/TrackLimits.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace stochord {
namespace {

constexpr unsigned kKeys = 49;
constexpr unsigned kCodes = 6;
constexpr unsigned kOctaves = 5;
constexpr unsigned kDefaultOctave = 2;
constexpr unsigned kDrumChannel = 9; // channel 10 on the wire
constexpr std::uint8_t kDrumPatch = 128;
constexpr auto kMaxWeight = static_cast<std::uint8_t>(track_limits::kWeight.max);
constexpr std::uint32_t kDefaultMicrosPerQuarter = 500000;
// Narrowed once here, so that the bounds can be used with the 16-bit tempo field without a cast at
// each use.
constexpr auto kMinTempo = static_cast<std::uint16_t>(track_limits::kTempo.min);
constexpr auto kMaxTempo = static_cast<std::uint16_t>(track_limits::kTempo.max);
constexpr auto kMaxNumerator = static_cast<unsigned>(track_limits::kNumerator.max);
constexpr unsigned kMaxDenominatorPower = 5; // 32
constexpr std::uint32_t kTicksPerQuarter = 120;

// The lowest MIDI key of the window of an octave index.
constexpr unsigned windowBottom(unsigned octave)
{
    // Neighbouring windows start 12 keys apart and span 49, so they overlap: index 0 covers keys
    // 12 to 60, index 2 covers 36 to 84, index 4 covers 60 to 108.
    return 12 * octave + 12;
}

// The nearest of the six lengths, in the file's ticks; of two equally near the longer.
std::uint8_t nearestCode(std::uint32_t lengthTicks, std::uint16_t division)
{
    // Both sides are multiplied up instead of divided, so nothing is lost to rounding. A 240-tick
    // note at 480 ticks per quarter becomes 240 * 120 = 28800, which equals the target of a length
    // of 60 ticks (60 * 480).
    const std::uint64_t scaled = std::uint64_t{lengthTicks} * kTicksPerQuarter;
    std::uint8_t best = 0;
    std::uint64_t bestDistance = UINT64_MAX;
    for (unsigned code = 0; code < kCodes; ++code) {
        const std::uint64_t target = std::uint64_t{rhythmTicks(code)} * division;
        const std::uint64_t distance = scaled > target ? scaled - target : target - scaled;
        // Strictly less, so a tie keeps the lower code; the rule that the longer length wins
        // therefore rests on rhythmTicks falling as the code rises.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<std::uint8_t>(code);
        }
    }
    return best;
}

// Scales each row by its own largest count, so rows with few and with many steps reach the same
// top weight.
template <std::size_t N>
void addRows(const std::array<std::array<std::uint64_t, N>, N>& counts, WeightTable& table)
{
    for (std::size_t from = 0; from < N; ++from) {
        const std::uint64_t most = *std::max_element(counts[from].begin(), counts[from].end());
        // A row never left has no largest count to divide by and adds nothing to the table.
        if (most == 0)
            continue;
        for (std::size_t to = 0; to < N; ++to) {
            const std::uint64_t count = counts[from][to];
            if (count == 0)
                continue;
            // Adding half the divisor rounds to nearest. With a top weight of 99, counts 3 and 1
            // give 99 and (99 + 1) / 3 = 33; a count of 1 beside 400 would round to 0, and the
            // lower bound of 1 keeps that step possible.
            const std::uint64_t weight = std::max<std::uint64_t>(1, (kMaxWeight * count + most / 2) / most);
            table.add({static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to),
                       static_cast<std::uint8_t>(weight)});
        }
    }
}

// Needs the changes by ascending tick, as it stops at the first later one. Of several at one tick
// the last is returned, and null when none has come yet; callers then supply the default.
template <typename Change> const Change* inForceAt(const std::vector<Change>& changes, std::uint32_t tick)
{
    const Change* found = nullptr;
    for (const Change& change : changes) {
        if (change.tick > tick)
            break;
        found = &change;
    }
    return found;
}

std::uint16_t bpmOf(std::uint32_t microsPerQuarter)
{
    // A zero would divide by zero below; it counts as the fastest tempo. Otherwise 500000 gives
    // 120.
    if (microsPerQuarter == 0)
        return kMaxTempo;
    const double bpm = std::round(60000000.0 / microsPerQuarter);
    return static_cast<std::uint16_t>(std::clamp(bpm, double{kMinTempo}, double{kMaxTempo}));
}

// The channel most notes use; of equals the lower.
std::uint8_t mainChannel(const std::vector<SmfNote>& notes)
{
    // The mask keeps the index inside the 16 counters, and max_element returns the first of equal
    // maxima, which is the lower channel.
    std::array<std::size_t, 16> uses{};
    for (const SmfNote& note : notes)
        ++uses[note.channel & 0x0F];
    return static_cast<std::uint8_t>(std::max_element(uses.begin(), uses.end()) - uses.begin());
}

// The track's program on the channel at the tick; its first later one when
// none came before; 0, the General MIDI default, when it has none.
std::uint8_t programAt(const SmfTrack& track, std::uint8_t channel, std::uint32_t tick)
{
    const SmfProgram* before = nullptr;
    const SmfProgram* later = nullptr;
    for (const SmfProgram& program : track.programs) {
        if (program.channel != channel)
            continue;
        // Each program at or before the tick replaces the one found earlier, so the last in order
        // wins, while only the first later one is remembered.
        if (program.tick <= tick)
            before = &program;
        else if (later == nullptr)
            later = &program;
    }
    if (before != nullptr)
        return before->program;
    return later != nullptr ? later->program : 0;
}

// The octave index whose window holds most notes; of equals the one nearest no displacement.
unsigned bestOctave(const std::vector<SmfNote>& notes)
{
    // A key in the overlap counts for every window that holds it; key 60 counts for all five.
    std::array<std::size_t, kOctaves> inside{};
    for (const SmfNote& note : notes) {
        for (unsigned o = 0; o < kOctaves; ++o) {
            if (note.key >= windowBottom(o) && note.key < windowBottom(o) + kKeys)
                ++inside[o];
        }
    }
    unsigned best = kDefaultOctave;
    // Tried from the nearest to the default outwards, and only a strictly larger count takes over,
    // so a tie stays with the default, and between 1 and 3 with the lower.
    for (unsigned o : {1u, 3u, 0u, 4u}) {
        if (inside[o] > inside[best])
            best = o;
    }
    return best;
}

// Printable bytes of a track name, as a description holds them.
std::string descriptionOf(const SmfTrack& track, std::size_t number)
{
    std::string text;
    for (char c : track.name) {
        // Through unsigned char, because where char is signed the bytes from 0x80 up would be
        // negative and be dropped as control characters.
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            text.push_back(c);
        if (text.size() == Track::kMaxDescriptionLength)
            break;
    }
    // Trimmed after the cut to length, which may itself leave a space at the end. A name with
    // nothing left falls back to the track's number.
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text.empty() ? "Track " + std::to_string(number) : text;
}

// "1 note", "2 notes".
std::string countOf(std::size_t n, const char* noun)
{
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

// The last tick at which any of the notes sounds (a note of no length sounds at its start).
std::uint32_t lastSounding(const std::vector<SmfNote>& notes)
{
    std::uint32_t last = 0;
    // The tick after a note's end is not counted: a note at 480 lasting 480 sounds last at 959, so
    // one that ends right on a bar line does not reach into the next measure.
    for (const SmfNote& note : notes)
        last = std::max(last, note.startTick + std::max<std::uint32_t>(note.lengthTicks, 1) - 1);
    return last;
}

// Holds references only, so the file and the measure map must outlive it. It keeps no state
// between tracks.
class TrackLearner {
public:
    TrackLearner(const SmfFile& file, const MeasureMap& measures) : file_(file), measures_(measures) {}

    enum class Outcome { Kept, StartsTooLate, NoKeyFits };

    // Whether the track is kept, or why nothing of it is.
    Outcome learn(const SmfTrack& smf, std::size_t number, Track& track, std::vector<std::string>& dropped)
    {
        const std::string name = descriptionOf(smf, number);
        const std::string label =
            "Track " + std::to_string(number) + (smf.name.empty() ? std::string() : " (" + name + ")") + ": ";
        // Needs at least one note; learnSong passes over empty tracks. The notes come by onset, so
        // when the first starts too late all do, and otherwise the list filtered below holds at
        // least that one.
        const std::uint32_t firstTick = smf.notes.front().startTick;
        if (measures_.measureAt(firstTick) > kLearnLastMeasure) {
            dropped.push_back(label + "starts after measure 999; left out");
            return Outcome::StartsTooLate;
        }
        std::vector<SmfNote> notes;
        notes.reserve(smf.notes.size());
        for (const SmfNote& note : smf.notes) {
            if (measures_.measureAt(note.startTick) <= kLearnLastMeasure)
                notes.push_back(note);
        }
        if (notes.size() < smf.notes.size())
            dropped.push_back(label + countOf(smf.notes.size() - notes.size(), "note") +
                              " after measure 999 left out");

        const unsigned octave = bestOctave(notes);
        const unsigned bottom = windowBottom(octave);
        // remove_if keeps the order of the notes that stay, which countMelody depends on.
        const auto outside = std::remove_if(notes.begin(), notes.end(), [&](const SmfNote& note) {
            return note.key < bottom || note.key >= bottom + kKeys;
        });
        const auto outsideCount = static_cast<std::size_t>(notes.end() - outside);
        notes.erase(outside, notes.end());
        if (notes.empty()) {
            dropped.push_back(label + "no note inside any octave's 49 keys; left out");
            return Outcome::NoKeyFits;
        }
        if (outsideCount > 0)
            dropped.push_back(label + countOf(outsideCount, "note") + " outside the keys " +
                              noteName(0, octave) + " to " + noteName(kKeys - 1, octave) + " left out");

        // Counted after the filtering, so notes that were left out have no say in the channel.
        const std::uint8_t channel = mainChannel(notes);
        const SmfTempo* tempo = inForceAt(file_.tempos, firstTick);
        const SmfMetre* metre = inForceAt(file_.metres, firstTick);
        // Written only once the track is sure to be kept; the other outcomes leave the caller's
        // track as it was.
        track = Track();
        track.setDescription(name);
        track.startMeasure = static_cast<std::uint16_t>(measures_.measureAt(firstTick));
        // A note that starts in time may sound on past the last measure, so the end is capped.
        track.endMeasure =
            static_cast<std::uint16_t>(std::min(measures_.measureAt(lastSounding(notes)), kLearnLastMeasure));
        // File channels count from 0, the track's from 1.
        track.channel = static_cast<std::uint8_t>(channel + 1);
        track.patch = channel == kDrumChannel ? kDrumPatch : programAt(smf, channel, firstTick);
        track.tempo = bpmOf(tempo != nullptr ? tempo->microsPerQuarter : kDefaultMicrosPerQuarter);
        track.timeSigNumerator = static_cast<std::uint8_t>(
            std::clamp<unsigned>(metre != nullptr ? metre->numerator : 4, 1, kMaxNumerator));
        // The file gives the denominator as a power of two: 2 means 4, 3 means 8. The cap holds it
        // at 32 and the shift in range.
        track.timeSigDenominator = static_cast<std::uint8_t>(
            1u << std::min<unsigned>(metre != nullptr ? metre->denominatorPower : 2, kMaxDenominatorPower));
        track.octave = static_cast<std::uint8_t>(octave);
        std::uint64_t velocities = 0;
        for (const SmfNote& note : notes)
            velocities += note.velocity;
        // The mean rounded to nearest: 64 and 65 give (129 + 1) / 2 = 65. The division is sound
        // because an empty list has returned above.
        track.volume = static_cast<std::uint8_t>(
            std::clamp<std::uint64_t>((velocities + notes.size() / 2) / notes.size(), 1, 127));
        countMelody(notes, bottom, track);
        return Outcome::Kept;
    }

private:
    // Notes come by onset, then key: the last of each onset is its highest.
    void countMelody(const std::vector<SmfNote>& notes, unsigned bottom, Track& track)
    {
        std::array<std::array<std::uint64_t, kKeys>, kKeys> keySteps{};
        std::array<std::array<std::uint64_t, kCodes>, kCodes> lengthSteps{};
        bool first = true;
        unsigned lastKey = 0;
        unsigned lastCode = 0;
        for (std::size_t i = 0; i < notes.size(); ++i) {
            // With keys 60, 64 and 67 at one onset, the first two are skipped and 67 speaks for
            // the chord, with its own length.
            if (i + 1 < notes.size() && notes[i + 1].startTick == notes[i].startTick)
                continue;
            const unsigned key = notes[i].key - bottom;
            const unsigned code = nearestCode(notes[i].lengthTicks, file_.division);
            // The first onset has nothing before it, so n onsets give n - 1 steps, and a track
            // with a single onset gets two empty tables.
            if (!first) {
                ++keySteps[lastKey][key];
                ++lengthSteps[lastCode][code];
            }
            first = false;
            lastKey = key;
            lastCode = code;
        }
        addRows(keySteps, track.noteTable);
        addRows(lengthSteps, track.rhythmTable);
    }

    const SmfFile& file_;
    const MeasureMap& measures_;
};

// Starts from a fresh song, so a refusal carries its reason and no tracks.
LearnedSong refuse(std::string reason)
{
    LearnedSong song;
    song.reason = std::move(reason);
    return song;
}

} // namespace

LearnedSong learnSong(const SmfFile& file)
{
    const MeasureMap measures(file.metres, file.division);
    TrackLearner learner(file, measures);
    LearnedSong song;
    bool anyNotes = false;
    std::size_t overLimit = 0;
    std::size_t tooLate = 0;
    std::size_t noKeyFits = 0;
    for (std::size_t i = 0; i < file.tracks.size(); ++i) {
        const SmfTrack& smf = file.tracks[i];
        if (smf.notes.empty())
            continue;
        anyNotes = true;
        // Only kept tracks count towards the limit; those refused by the learner take no place.
        // Tracks past it are counted but not examined.
        if (song.tracks.count() == kLearnMaxTracks) {
            ++overLimit;
            continue;
        }
        Track track;
        // The number is the place in the file from 1, with empty tracks counted too, so messages
        // match the file's own order.
        switch (learner.learn(smf, i + 1, track, song.dropped)) {
        case TrackLearner::Outcome::Kept:
            song.tracks.insert(track);
            break;
        case TrackLearner::Outcome::StartsTooLate:
            ++tooLate;
            break;
        case TrackLearner::Outcome::NoKeyFits:
            ++noKeyFits;
            break;
        }
    }
    if (overLimit > 0)
        song.dropped.push_back(countOf(overLimit, "track") + " after the first 100 left out");
    if (!anyNotes)
        return refuse("The MIDI file holds no notes");
    // Said for what left the tracks out: the measures, the keys, or both.
    if (song.tracks.count() == 0 && noKeyFits == 0)
        return refuse("The MIDI file holds no notes before measure 1000");
    // Reached only when some track failed on its keys; if none started too late, the keys alone
    // are the cause.
    if (song.tracks.count() == 0 && tooLate == 0)
        return refuse("The MIDI file holds no notes that fit a track's 49 keys in any octave");
    if (song.tracks.count() == 0)
        return refuse("The MIDI file holds no notes that fit a track: some tracks start after measure 999, "
                      "the others have no note within 49 keys of any octave");
    song.ok = true;
    return song;
}

LearnedSong learnSongFromMidi(std::string_view bytes)
{
    SmfReadResult read = readSmf(bytes);
    if (!read.ok)
        return refuse(std::move(read.reason));
    return learnSong(read.file);
}

} // namespace stochord
