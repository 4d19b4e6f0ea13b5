/*
 * Tallies which table values a track's notes stand for, alone and as steps from the note before.
 * TakeCounter maps the MIDI key and length of a note back to a key index and a length code and
 * adds to flat tables, which counts() turns into sparse maps. It can be fed from a finished
 * TakeTrack through countTake, or from a running event stream through TakeCountListener, which
 * pairs note-ons with note-offs to get the lengths.
 */
#include "take/TakeCounts.h"

#include "generator/MidiLimits.h"
#include "model/MusicVocabulary.h"

namespace stochord {

int keyIndexOf(std::uint8_t midiKey, const Track& track)
{
    // Keys above 127 reach the file as 127, so a 127 cannot say which key it was.
    if (midiKey >= midi_limits::kMaxDataByte)
        return -1;
    // At octave 4 the keyboard begins at MIDI key 60, so key 64 is index 4 and key 59 is below the
    // range.
    const int index = midiKey - (12 * track.octave + 12);
    return index >= 0 && index < static_cast<int>(kKeyCount) ? index : -1;
}

int lengthCodeOf(std::uint32_t lengthTicks)
{
    for (unsigned code = 0; code < kRhythmCount; ++code) {
        if (rhythmTicks(code) == lengthTicks)
            return static_cast<int>(code);
    }
    return -1;
}

TakeCounter::TakeCounter(const Track& track)
    : track_(track), keyTransitions_(kKeyCount * kKeyCount), lengthTransitions_(kRhythmCount * kRhythmCount)
{
}

void TakeCounter::note(std::uint8_t midiKey, std::uint32_t lengthTicks)
{
    ++counts_.notes;
    const int key = keyIndexOf(midiKey, track_);
    const int length = lengthCodeOf(lengthTicks);
    // A note with no table value also breaks the chain: the note after it gets no transition, as
    // if it were the first.
    if (key < 0 || length < 0) {
        ++counts_.unmatched;
        previousKey_ = previousLength_ = -1;
        return;
    }
    ++counts_.keys[static_cast<std::size_t>(key)];
    ++counts_.lengths[static_cast<std::size_t>(length)];
    if (previousKey_ >= 0) {
        // The row is the key before, the column this one: with 49 keys, 2 followed by 5 is cell 2
        // * 49 + 5 = 103.
        ++keyTransitions_[static_cast<std::size_t>(previousKey_ * static_cast<int>(kKeyCount) + key)];
        ++lengthTransitions_[static_cast<std::size_t>(previousLength_ * static_cast<int>(kRhythmCount) +
                                                      length)];
    }
    previousKey_ = key;
    previousLength_ = length;
}

TakeCounts TakeCounter::counts() const
{
    TakeCounts counts = counts_;
    const auto fill = [](const std::vector<std::uint64_t>& table, unsigned values,
                         std::map<TakeCounts::Transition, std::uint64_t>& into) {
        for (unsigned from = 0; from < values; ++from)
            for (unsigned to = 0; to < values; ++to)
                if (const std::uint64_t count = table[from * values + to]; count != 0)
                    into[{static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to)}] = count;
    };
    fill(keyTransitions_, kKeyCount, counts.keyTransitions);
    fill(lengthTransitions_, kRhythmCount, counts.lengthTransitions);
    return counts;
}

TakeCounts countTake(const TakeTrack& notes, const Track& track)
{
    TakeCounter counter(track);
    for (const TakeNote& note : notes.notes)
        counter.note(note.key, note.lengthTicks);
    return counter.counts();
}

TakeCountListener::TakeCountListener(const TrackTable& tracks, Counted counted)
    : tracks_(tracks), counted_(std::move(counted))
{
}

void TakeCountListener::trackBegin(std::size_t chunk)
{
    // A chunk that is not counted must leave no counter behind, as noteOff and trackEnd take an
    // empty one to mean "skip".
    counter_.reset();
    sounding_.reset();
    // Chunk 0 is the conductor track.
    if (chunk == 0 || chunk > tracks_.count())
        return;
    track_ = chunk - 1;
    counter_.emplace(tracks_.at(track_));
}

void TakeCountListener::noteOn(std::uint32_t tick, std::uint8_t, std::uint8_t key, std::uint8_t)
{
    // A take's track sounds one note at a time: the notes end in the order they start.
    started_[key] = tick;
    sounding_.set(key);
}

void TakeCountListener::noteOff(std::uint32_t tick, std::uint8_t, std::uint8_t key)
{
    if (!counter_ || !sounding_.test(key))
        return;
    sounding_.reset(key);
    counter_->note(key, tick - started_[key]);
}

void TakeCountListener::trackEnd(std::uint32_t tick)
{
    if (!counter_)
        return;
    // As the MIDI reader does, a note still sounding ends with its track.
    for (std::size_t key = 0; key < sounding_.size(); ++key)
        if (sounding_.test(key))
            counter_->note(static_cast<std::uint8_t>(key), tick - started_[key]);
    // Reached for a track without notes too, which reports zero counts. The counts are a
    // temporary, so the callback must copy what it wants to keep.
    counted_(track_, counter_->counts());
    counter_.reset();
}

} // namespace stochord
