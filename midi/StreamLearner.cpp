#include "midi/StreamLearner.h"

#include "midi/LearnRules.h"
#include "midi/MeasureMap.h"
#include "midi/MidiFileReader.h"
#include "model/MusicVocabulary.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <optional>

namespace stochord {
namespace {

using namespace learn_rules;
using midi_file::Place;

constexpr std::size_t kChains = 16 * 128; // one per channel and key
constexpr std::int32_t kNone = -1;

constexpr std::size_t chainOf(std::uint8_t channel, std::uint8_t key)
{
    return channel * 128u + key;
}

// The time signatures that can matter: every change at a distinct tick
// begins a new measure, so past the first kKeptTicks ticks every tick lies
// beyond the last measure a track may reach. Of changes at one tick the last
// in the file holds, as the measure map has it.
class MetreChanges {
public:
    void add(std::uint32_t tick, std::uint8_t numerator, std::uint8_t power)
    {
        if (byTick_.size() == kKeptTicks && tick > byTick_.rbegin()->first)
            return;
        byTick_[tick] = SmfMetre{tick, numerator, power};
        if (byTick_.size() > kKeptTicks)
            byTick_.erase(std::prev(byTick_.end()));
    }

    std::vector<SmfMetre> inOrder() const
    {
        std::vector<SmfMetre> out;
        for (const auto& [tick, metre] : byTick_)
            out.push_back(metre);
        return out;
    }

private:
    static constexpr std::size_t kKeptTicks = kLearnLastMeasure + 25;
    std::map<std::uint32_t, SmfMetre> byTick_;
};

// The tempo in force at each tick asked for: the change of the highest tick
// at or before it, of equal ticks the last in the file. The changes are kept
// while there are few; past that only the best one for each stretch between
// two asked-for ticks is, from a reading of their own.
class TempoAnswers {
public:
    explicit TempoAnswers(std::size_t cap) : cap_(cap) {}

    void add(std::uint32_t tick, std::uint32_t micros)
    {
        if (overflowed_)
            return;
        if (kept_.size() == cap_) {
            overflowed_ = true;
            kept_ = {};
            return;
        }
        kept_.push_back({tick, micros});
    }

    bool overflowed() const { return overflowed_; }

    // With every change kept: answers come from them.
    void settle()
    {
        std::stable_sort(kept_.begin(), kept_.end(), [](auto& a, auto& b) { return a.tick < b.tick; });
    }

    // Otherwise: the ticks to answer for, then every change once more, in file order.
    void ask(std::vector<std::uint32_t> ticks)
    {
        std::sort(ticks.begin(), ticks.end());
        ticks.erase(std::unique(ticks.begin(), ticks.end()), ticks.end());
        asked_ = std::move(ticks);
        best_.assign(asked_.size(), std::nullopt);
    }

    void offer(std::uint32_t tick, std::uint32_t micros)
    {
        // The stretch (previous asked tick, this one] the change falls in.
        const auto at = std::lower_bound(asked_.begin(), asked_.end(), tick);
        if (at == asked_.end())
            return;
        std::optional<SmfTempo>& best = best_[static_cast<std::size_t>(at - asked_.begin())];
        if (!best || tick >= best->tick)
            best = SmfTempo{tick, micros};
    }

    std::optional<std::uint32_t> at(std::uint32_t tick) const
    {
        if (!overflowed_) {
            std::optional<std::uint32_t> found;
            for (const SmfTempo& tempo : kept_) {
                if (tempo.tick > tick)
                    break;
                found = tempo.microsPerQuarter;
            }
            return found;
        }
        const auto upTo = std::upper_bound(asked_.begin(), asked_.end(), tick);
        for (auto i = static_cast<std::size_t>(upTo - asked_.begin()); i-- > 0;) {
            if (best_[i])
                return best_[i]->microsPerQuarter;
        }
        return std::nullopt;
    }

private:
    std::size_t cap_;
    bool overflowed_ = false;
    std::vector<SmfTempo> kept_;
    std::vector<std::uint32_t> asked_;
    std::vector<std::optional<SmfTempo>> best_;
};

std::uint32_t tempoOf(std::string_view data)
{
    return midi_file::bigEndian(data.data(), 3);
}

struct TrackPlace {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    bool hasNotes = false;
    std::uint32_t firstTick = 0; // the first note's, when it has notes
};

// The first reading: every track, for where its notes begin and for the
// file's metres and tempos.
struct Survey : midi_file::EventVisitor {
    Survey(MetreChanges& metreChanges, TempoAnswers& tempoAnswers)
        : metres(metreChanges), tempos(tempoAnswers)
    {
    }

    void noteOn(const Place&, std::uint32_t tick, std::uint8_t, std::uint8_t, std::uint8_t)
    {
        if (!place.hasNotes) {
            place.hasNotes = true;
            place.firstTick = tick;
        }
    }

    void meta(std::uint32_t tick, std::uint8_t type, std::string_view data)
    {
        if (type == midi_file::kSetTempo && data.size() >= 3)
            tempos.add(tick, tempoOf(data));
        else if (type == midi_file::kTimeSignature && data.size() >= 2)
            metres.add(tick, static_cast<std::uint8_t>(data[0]), static_cast<std::uint8_t>(data[1]));
    }

    MetreChanges& metres;
    TempoAnswers& tempos;
    TrackPlace place;
};

struct TempoReading : midi_file::EventVisitor {
    explicit TempoReading(TempoAnswers& answers) : tempos(answers) {}

    void meta(std::uint32_t tick, std::uint8_t type, std::string_view data)
    {
        if (type == midi_file::kSetTempo && data.size() >= 3)
            tempos.offer(tick, tempoOf(data));
    }

    TempoAnswers& tempos;
};

// The second reading of a track: its name, programs and, for every octave's
// window, what its notes before the last measure would make of the track.
// Sounding notes are only counted, per channel and key: a note-off ends the
// earliest of them, and notes before the last measure all come before those
// after it.
struct TrackTally : midi_file::EventVisitor {
    struct Chain {
        std::uint32_t on = 0;
        std::uint32_t off = 0;
        std::uint32_t early = 0; // notes begun before the last measure's end
    };
    struct Window {
        std::uint64_t inside = 0;
        std::uint64_t velocitySum = 0;
        std::array<std::uint64_t, 16> uses{};
        std::uint32_t lastStart = 0;
        std::uint32_t lastEnd = 0; // the last tick of a note that ended with some length
    };

    TrackTally(std::uint32_t firstNoteTick, std::uint64_t pastLast)
        : firstTick(firstNoteTick), pastLastMeasure(pastLast), chains(kChains)
    {
        before.fill(kNone);
        later.fill(kNone);
    }

    void noteOn(const Place&, std::uint32_t tick, std::uint8_t channel, std::uint8_t key,
                std::uint8_t velocity)
    {
        Chain& chain = chains[chainOf(channel, key)];
        ++chain.on;
        ++notes;
        if (tick >= pastLastMeasure)
            return;
        ++chain.early;
        ++early;
        for (unsigned o = 0; o < kOctaves; ++o) {
            if (!inWindow(key, o))
                continue;
            Window& w = windows[o];
            ++w.inside;
            w.velocitySum += velocity;
            ++w.uses[channel];
            w.lastStart = tick;
        }
    }

    void noteOff(std::uint32_t tick, std::uint8_t channel, std::uint8_t key)
    {
        Chain& chain = chains[chainOf(channel, key)];
        if (chain.off == chain.on)
            return;
        const std::uint32_t ended = chain.off++;
        if (ended < chain.early)
            ending(key, tick);
    }

    void program(std::uint32_t tick, std::uint8_t channel, std::uint8_t number)
    {
        if (tick <= firstTick)
            before[channel] = number;
        else if (later[channel] == kNone)
            later[channel] = number;
    }

    void meta(std::uint32_t, std::uint8_t type, std::string_view data)
    {
        if (type == midi_file::kTrackName && name.empty())
            name = std::string(data);
    }

    // Notes still sounding end here.
    void end(std::uint32_t tick)
    {
        for (std::size_t c = 0; c < kChains; ++c) {
            if (chains[c].off < chains[c].on && chains[c].off < chains[c].early)
                ending(static_cast<std::uint8_t>(c % 128), tick);
        }
    }

    // A note of no length sounds at its start, which lastStart holds: the
    // tick before its end can be left to count too.
    void ending(std::uint8_t key, std::uint32_t tick)
    {
        if (tick == 0)
            return;
        for (unsigned o = 0; o < kOctaves; ++o) {
            if (inWindow(key, o))
                windows[o].lastEnd = std::max(windows[o].lastEnd, tick - 1);
        }
    }

    std::uint8_t programOn(std::uint8_t channel) const
    {
        if (before[channel] != kNone)
            return static_cast<std::uint8_t>(before[channel]);
        return later[channel] != kNone ? static_cast<std::uint8_t>(later[channel]) : 0;
    }

    std::uint32_t firstTick;
    std::uint64_t pastLastMeasure;
    std::vector<Chain> chains;
    std::array<Window, kOctaves> windows{};
    std::array<std::int32_t, 16> before{};
    std::array<std::int32_t, 16> later{};
    std::string name;
    std::uint64_t notes = 0;
    std::uint64_t early = 0;
};

// The third reading of a kept track: its melody, the highest note of each
// onset inside the window, and the lengths of those notes. A melody note
// waits in its channel's and key's chain until a note-off ends it; when more
// than the window's worth wait at once, the reading goes on only to end them
// and notes where it stopped taking new ones, to be read again from there.
class MelodyReading : public midi_file::EventVisitor {
public:
    MelodyReading(unsigned bottom, std::uint64_t pastLastMeasure, std::uint16_t division,
                  std::size_t capacity)
        : bottom_(bottom), pastLastMeasure_(pastLastMeasure), division_(division), capacity_(capacity),
          on_(kChains), off_(kChains), head_(kChains), tail_(kChains)
    {
    }

    // Starts a reading from `from` with the counts of notes begun and ended before it.
    void begin(const Place& from, const std::vector<std::uint32_t>& on, const std::vector<std::uint32_t>& off)
    {
        from_ = from;
        on_ = on;
        off_ = off;
        slots_.clear();
        std::fill(head_.begin(), head_.end(), kNone);
        std::fill(tail_.begin(), tail_.end(), kNone);
        current_ = kNone;
        waiting_ = 0;
        full_ = false;
        pastEnd_ = false;
    }

    const Place& from() const { return from_; }

    void noteOn(const Place& before, std::uint32_t tick, std::uint8_t channel, std::uint8_t key, std::uint8_t)
    {
        const std::size_t chain = chainOf(channel, key);
        if (tick >= pastLastMeasure_)
            pastEnd_ = true;
        else if (!full_ && key >= bottom_ && key < bottom_ + kKeys)
            take(before, tick, chain, key);
        ++on_[chain];
    }

    void noteOff(std::uint32_t tick, std::uint8_t channel, std::uint8_t key)
    {
        const std::size_t chain = chainOf(channel, key);
        if (off_[chain] == on_[chain])
            return;
        const std::uint32_t ended = off_[chain]++;
        if (current_ != kNone && !slots_[current_].ended && slots_[current_].chain == chain &&
            slots_[current_].ordinal == ended) {
            finish(slots_[current_], tick);
            return;
        }
        const std::int32_t first = head_[chain];
        if (first != kNone && slots_[first].ordinal == ended) {
            finish(slots_[first], tick);
            head_[chain] = slots_[first].next;
            if (head_[chain] == kNone)
                tail_[chain] = kNone;
        }
    }

    bool finished() const { return waiting_ == 0 && (full_ || pastEnd_); }

    void end(std::uint32_t tick)
    {
        for (Slot& slot : slots_) {
            if (!slot.ended)
                finish(slot, tick);
        }
    }

    // After a reading: its melody notes' steps, following on from the reading before.
    void count(KeySteps& keys, LengthSteps& lengths)
    {
        for (const Slot& slot : slots_) {
            const unsigned key = slot.chain % 128 - bottom_;
            if (havePrevious_) {
                ++keys[previousKey_][key];
                ++lengths[previousCode_][slot.code];
            }
            havePrevious_ = true;
            previousKey_ = key;
            previousCode_ = slot.code;
        }
    }

    // Where the next reading starts, when this one ran out of room.
    bool stoppedTaking() const { return full_; }
    const Place& resumeAt() const { return resumeAt_; }
    const std::vector<std::uint32_t>& resumeOn() const { return resumeOn_; }
    const std::vector<std::uint32_t>& resumeOff() const { return resumeOff_; }

private:
    struct Slot {
        std::uint32_t start;
        std::uint32_t ordinal; // among the notes begun on its chain
        std::int32_t next;     // the next waiting melody note of its chain
        std::uint16_t chain;
        std::uint8_t code;
        bool ended;
    };

    void take(const Place& before, std::uint32_t tick, std::size_t chain, std::uint8_t key)
    {
        const Slot note{tick, on_[chain], kNone, static_cast<std::uint16_t>(chain), 0, false};
        if (current_ != kNone && slots_[current_].start == tick) {
            // Of one onset the highest key, of equal keys the later note.
            Slot& held = slots_[current_];
            if (key >= held.chain % 128) {
                waiting_ -= held.ended ? 0 : 1;
                held = note;
                ++waiting_;
            }
            return;
        }
        closeOnset();
        if (slots_.size() == capacity_) {
            full_ = true;
            resumeAt_ = before;
            resumeOn_ = on_;
            resumeOff_ = off_;
            return;
        }
        current_ = static_cast<std::int32_t>(slots_.size());
        slots_.push_back(note);
        ++waiting_;
    }

    // The onset's note joins its chain's queue, behind the earlier ones.
    void closeOnset()
    {
        if (current_ == kNone)
            return;
        Slot& slot = slots_[current_];
        if (!slot.ended) {
            slot.next = kNone;
            if (tail_[slot.chain] == kNone)
                head_[slot.chain] = current_;
            else
                slots_[tail_[slot.chain]].next = current_;
            tail_[slot.chain] = current_;
        }
        current_ = kNone;
    }

    void finish(Slot& slot, std::uint32_t tick)
    {
        slot.code = nearestCode(tick - slot.start, division_);
        slot.ended = true;
        --waiting_;
    }

    unsigned bottom_;
    std::uint64_t pastLastMeasure_;
    std::uint16_t division_;
    std::size_t capacity_;
    Place from_;
    std::vector<std::uint32_t> on_;
    std::vector<std::uint32_t> off_;
    std::vector<Slot> slots_;
    std::vector<std::int32_t> head_;
    std::vector<std::int32_t> tail_;
    std::int32_t current_ = kNone;
    std::size_t waiting_ = 0;
    bool full_ = false;
    bool pastEnd_ = false;
    Place resumeAt_;
    std::vector<std::uint32_t> resumeOn_;
    std::vector<std::uint32_t> resumeOff_;
    bool havePrevious_ = false;
    unsigned previousKey_ = 0;
    std::uint8_t previousCode_ = 0;
};

// Every track chunk the header counts, each read once through the survey.
std::string_view surveyTracks(SmfInput& in, const midi_file::Header& header, std::vector<TrackPlace>& places,
                              MetreChanges& metres, TempoAnswers& tempos)
{
    return midi_file::forEachTrack(in, header, [&](const midi_file::Chunk& chunk) {
        Survey survey(metres, tempos);
        survey.place = {chunk.begin, chunk.end, false, 0};
        const auto outcome = midi_file::readEvents(in, chunk.end, {chunk.begin, 0, 0}, survey);
        if (outcome.problem.empty())
            places.push_back(survey.place);
        return outcome.problem;
    });
}

// The first tick past the last measure a track may reach; 2^32 when none is.
std::uint64_t firstTickPast(const MeasureMap& measures)
{
    std::uint64_t low = 0;
    std::uint64_t high = std::uint64_t{1} << 32;
    while (low < high) {
        const std::uint64_t middle = low + (high - low) / 2;
        if (measures.measureAt(static_cast<std::uint32_t>(middle)) > kLearnLastMeasure)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

class FileLearner {
public:
    FileLearner(SmfInput& in, const midi_file::Header& header, const std::vector<SmfMetre>& metres,
                const TempoAnswers& tempos, const StreamLearnLimits& limits)
        : in_(in), division_(header.division), metres_(metres), measures_(metres, header.division),
          pastLastMeasure_(firstTickPast(measures_)), tempos_(tempos), limits_(limits)
    {
    }

    enum class Outcome { Kept, StartsTooLate, NoKeyFits, Unreadable };

    Outcome learn(const TrackPlace& place, std::size_t number, Track& track,
                  std::vector<std::string>& dropped)
    {
        TrackTally tally(place.firstTick, pastLastMeasure_);
        if (!midi_file::readEvents(in_, place.end, {place.begin, 0, 0}, tally).problem.empty())
            return Outcome::Unreadable;
        const std::string label = labelOf(tally.name, number);
        if (measures_.measureAt(place.firstTick) > kLearnLastMeasure) {
            dropped.push_back(label + "starts after measure 999; left out");
            return Outcome::StartsTooLate;
        }
        if (tally.early < tally.notes)
            dropped.push_back(label + countOf(tally.notes - tally.early, "note") +
                              " after measure 999 left out");
        std::array<std::uint64_t, kOctaves> inside{};
        for (unsigned o = 0; o < kOctaves; ++o)
            inside[o] = tally.windows[o].inside;
        const unsigned octave = bestOctave(inside);
        const TrackTally::Window& window = tally.windows[octave];
        if (window.inside == 0) {
            dropped.push_back(label + "no note inside any octave's 49 keys; left out");
            return Outcome::NoKeyFits;
        }
        if (tally.early > window.inside)
            dropped.push_back(label + countOf(tally.early - window.inside, "note") + " outside the keys " +
                              noteName(0, octave) + " to " + noteName(kKeys - 1, octave) + " left out");

        TrackFacts facts{.name = tally.name, .number = number, .octave = octave};
        facts.channel = mainChannel(window.uses);
        facts.program = tally.programOn(facts.channel);
        facts.startMeasure = measures_.measureAt(place.firstTick);
        facts.endMeasure =
            std::min(measures_.measureAt(std::max(window.lastStart, window.lastEnd)), kLearnLastMeasure);
        facts.velocitySum = window.velocitySum;
        facts.noteCount = window.inside;
        if (const auto micros = tempos_.at(place.firstTick))
            facts.microsPerQuarter = *micros;
        if (const SmfMetre* metre = metreAt(place.firstTick)) {
            facts.numerator = metre->numerator;
            facts.denominatorPower = metre->denominatorPower;
        }
        track = trackOf(facts);
        return countMelody(place, windowBottom(octave), track) ? Outcome::Kept : Outcome::Unreadable;
    }

private:
    const SmfMetre* metreAt(std::uint32_t tick) const
    {
        const SmfMetre* found = nullptr;
        for (const SmfMetre& metre : metres_) {
            if (metre.tick > tick)
                break;
            found = &metre;
        }
        return found;
    }

    bool countMelody(const TrackPlace& place, unsigned bottom, Track& track)
    {
        // A reading of its own for each track: nothing follows on from the track before.
        MelodyReading melody(bottom, pastLastMeasure_, division_, limits_.melodyWindow);
        KeySteps keySteps{};
        LengthSteps lengthSteps{};
        const std::vector<std::uint32_t> none(kChains, 0);
        melody.begin({place.begin, 0, 0}, none, none);
        for (;;) {
            if (!midi_file::readEvents(in_, place.end, melody.from(), melody).problem.empty())
                return false;
            melody.count(keySteps, lengthSteps);
            if (!melody.stoppedTaking())
                break;
            const std::vector<std::uint32_t> on = melody.resumeOn();
            const std::vector<std::uint32_t> off = melody.resumeOff();
            melody.begin(melody.resumeAt(), on, off);
        }
        addRows(keySteps, track.noteTable);
        addRows(lengthSteps, track.rhythmTable);
        return true;
    }

    SmfInput& in_;
    std::uint16_t division_;
    const std::vector<SmfMetre>& metres_;
    MeasureMap measures_;
    std::uint64_t pastLastMeasure_;
    const TempoAnswers& tempos_;
    StreamLearnLimits limits_;
};

LearnedSong refuse(std::string_view reason)
{
    LearnedSong song;
    song.reason = std::string(reason);
    return song;
}

} // namespace

LearnedSong learnSongFromInput(SmfInput& input, const StreamLearnLimits& limits)
{
    midi_file::Header header;
    if (const std::string_view problem = midi_file::readHeader(input, header); !problem.empty())
        return refuse(problem);
    std::vector<TrackPlace> places;
    MetreChanges metreChanges;
    TempoAnswers tempos(limits.tempoChanges);
    if (const std::string_view problem = surveyTracks(input, header, places, metreChanges, tempos);
        !problem.empty())
        return refuse(problem);
    if (tempos.overflowed()) {
        std::vector<std::uint32_t> ticks;
        for (const TrackPlace& place : places) {
            if (place.hasNotes)
                ticks.push_back(place.firstTick);
        }
        tempos.ask(std::move(ticks));
        TempoReading reading(tempos);
        for (const TrackPlace& place : places) {
            if (!midi_file::readEvents(input, place.end, {place.begin, 0, 0}, reading).problem.empty())
                return refuse(smf_messages::kTruncated);
        }
    } else {
        tempos.settle();
    }

    const std::vector<SmfMetre> metres = metreChanges.inOrder();
    FileLearner learner(input, header, metres, tempos, limits);
    LearnedSong song;
    SongTally tally;
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (!places[i].hasNotes)
            continue;
        tally.anyNotes = true;
        if (song.tracks.count() == kLearnMaxTracks) {
            ++tally.overLimit;
            continue;
        }
        Track track;
        switch (learner.learn(places[i], i + 1, track, song.dropped)) {
        case FileLearner::Outcome::Kept:
            song.tracks.insert(track);
            break;
        case FileLearner::Outcome::StartsTooLate:
            ++tally.tooLate;
            break;
        case FileLearner::Outcome::NoKeyFits:
            ++tally.noKeyFits;
            break;
        case FileLearner::Outcome::Unreadable:
            // Read well the first time: only the system can have failed since.
            return refuse(smf_messages::kTruncated);
        }
    }
    song.reason = conclude(tally, song.tracks.count(), song.dropped);
    if (!song.reason.empty())
        return refuse(song.reason);
    song.ok = true;
    return song;
}

LearnedSong learnSongFromMidi(std::string_view bytes)
{
    SmfInput input(bytes);
    return learnSongFromInput(input);
}

} // namespace stochord
