/*
 * Learns a song's tracks from the notes of a parsed MIDI file. learnSong builds one measure map,
 * runs the tracks that have notes through a TrackLearner until enough are kept, and tallies why
 * others were turned away. The learner narrows a track's notes twice, by measure and then by
 * octave window, before it derives the settings and counts the melody, so the counting can rely on
 * keys inside the window. What is left out is reported in one list shared by the whole song.
 */
#include "tests/support/core/WholeFileLearner.h"

#include "midi/LearnRules.h"
#include "midi/MeasureMap.h"
#include "model/MusicVocabulary.h"

#include <algorithm>
#include <array>

namespace stochord {
namespace {

using namespace learn_rules;

// Relies on changes in ascending tick order, since it stops at the first one past the tick. Of
// several at the same tick the last wins; null when the list is empty or starts after the tick.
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

// The track's program on the channel at the tick; its first later one when
// none came before; 0, the General MIDI default, when it has none.
std::uint8_t programAt(const SmfTrack& track, std::uint8_t channel, std::uint32_t tick)
{
    const SmfProgram* before = nullptr;
    const SmfProgram* later = nullptr;
    for (const SmfProgram& program : track.programs) {
        if (program.channel != channel)
            continue;
        // A change exactly at the tick counts as already made: with changes at ticks 0 and 480,
        // tick 479 gets the first and tick 480 the second.
        if (program.tick <= tick)
            before = &program;
        else if (later == nullptr)
            later = &program;
    }
    if (before != nullptr)
        return before->program;
    return later != nullptr ? later->program : 0;
}

// The last tick at which any of the notes sounds (a note of no length sounds at its start).
std::uint32_t lastSounding(const std::vector<SmfNote>& notes)
{
    std::uint32_t last = 0;
    // A long early note can outlast later ones, so the last note alone is not enough. Start 480
    // with length 120 gives 599, so a note ending on a bar line does not reach into the next
    // measure.
    for (const SmfNote& note : notes)
        last = std::max(last, note.startTick + std::max<std::uint32_t>(note.lengthTicks, 1) - 1);
    return last;
}

class TrackLearner {
public:
    TrackLearner(const SmfFile& file, const MeasureMap& measures) : file_(file), measures_(measures) {}

    enum class Outcome { Kept, StartsTooLate, NoKeyFits };

    // Whether the track is kept, or why nothing of it is.
    Outcome learn(const SmfTrack& smf, std::size_t number, Track& track, std::vector<std::string>& dropped)
    {
        const std::string label = labelOf(smf.name, number);
        // The notes must not be empty; learnSong skips such tracks. This tick stays the reference
        // for program, tempo, metre and start measure even if its note is later left out for its
        // key.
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

        std::array<std::uint64_t, kOctaves> inside{};
        for (const SmfNote& note : notes) {
            for (unsigned o = 0; o < kOctaves; ++o)
                inside[o] += inWindow(note.key, o) ? 1 : 0;
        }
        const unsigned octave = bestOctave(inside);
        // remove_if keeps the remaining notes in order, which countMelody needs. The count must be
        // taken before erase invalidates the iterator.
        const auto outside = std::remove_if(notes.begin(), notes.end(),
                                            [&](const SmfNote& note) { return !inWindow(note.key, octave); });
        const auto outsideCount = static_cast<std::size_t>(notes.end() - outside);
        notes.erase(outside, notes.end());
        if (notes.empty()) {
            dropped.push_back(label + "no note inside any octave's 49 keys; left out");
            return Outcome::NoKeyFits;
        }
        if (outsideCount > 0)
            dropped.push_back(label + countOf(outsideCount, "note") + " outside the keys " +
                              noteName(0, octave) + " to " + noteName(kKeys - 1, octave) + " left out");

        std::array<std::uint64_t, 16> uses{};
        TrackFacts facts{.name = smf.name, .number = number, .octave = octave};
        for (const SmfNote& note : notes) {
            ++uses[note.channel & 0x0F];
            facts.velocitySum += note.velocity;
        }
        facts.noteCount = notes.size();
        facts.channel = mainChannel(uses);
        facts.program = programAt(smf, facts.channel, firstTick);
        facts.startMeasure = measures_.measureAt(firstTick);
        facts.endMeasure = std::min(measures_.measureAt(lastSounding(notes)), kLearnLastMeasure);
        // With no tempo or metre set by the first note, the defaults of TrackFacts stay.
        if (const SmfTempo* tempo = inForceAt(file_.tempos, firstTick))
            facts.microsPerQuarter = tempo->microsPerQuarter;
        if (const SmfMetre* metre = inForceAt(file_.metres, firstTick)) {
            facts.numerator = metre->numerator;
            facts.denominatorPower = metre->denominatorPower;
        }
        track = trackOf(facts);
        countMelody(notes, windowBottom(octave), track);
        return Outcome::Kept;
    }

private:
    // Notes come by onset, then key: the last of each onset is its highest.
    void countMelody(const std::vector<SmfNote>& notes, unsigned bottom, Track& track)
    {
        KeySteps keySteps{};
        LengthSteps lengthSteps{};
        bool first = true;
        unsigned lastKey = 0;
        unsigned lastCode = 0;
        for (std::size_t i = 0; i < notes.size(); ++i) {
            // Only the last note of an onset passes. Keys 60, 64 and 62 at ticks 0, 0 and 120 give
            // the melody 64, 62 and so one step.
            if (i + 1 < notes.size() && notes[i + 1].startTick == notes[i].startTick)
                continue;
            const unsigned key = notes[i].key - bottom;
            const unsigned code = nearestCode(notes[i].lengthTicks, file_.division);
            // The first melody note has no predecessor, so n onsets count n - 1 steps, and a
            // single onset counts none.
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

} // namespace

LearnedSong learnSong(const SmfFile& file)
{
    const MeasureMap measures(file.metres, file.division);
    TrackLearner learner(file, measures);
    LearnedSong song;
    SongTally tally;
    for (std::size_t i = 0; i < file.tracks.size(); ++i) {
        const SmfTrack& smf = file.tracks[i];
        if (smf.notes.empty())
            continue;
        tally.anyNotes = true;
        // The limit is on tracks kept, so one that was turned away takes no place.
        if (song.tracks.count() == kLearnMaxTracks) {
            ++tally.overLimit;
            continue;
        }
        Track track;
        // The number is the track's place in the file from 1, with empty tracks counted too.
        switch (learner.learn(smf, i + 1, track, song.dropped)) {
        case TrackLearner::Outcome::Kept:
            song.tracks.insert(track);
            break;
        case TrackLearner::Outcome::StartsTooLate:
            ++tally.tooLate;
            break;
        case TrackLearner::Outcome::NoKeyFits:
            ++tally.noKeyFits;
            break;
        }
    }
    if (std::string reason = conclude(tally, song.tracks.count(), song.dropped); !reason.empty()) {
        // A fresh result carries the reason alone, without the tracks and left-out lines gathered
        // so far.
        LearnedSong refused;
        refused.reason = std::move(reason);
        return refused;
    }
    song.ok = true;
    return song;
}

} // namespace stochord
