/*
 * Turns the notes of one track back into table values and tallies them. Each note goes through
 * keyIndexOf and lengthCodeOf; when both find a value, the note is counted alone and, if the note
 * before it matched too, as a transition.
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
    // The key index counts from the lowest key of the track's octave: at octave 4 that is MIDI key
    // 60, so 64 gives 4 and 59 gives -1.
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

TakeCounts countTake(const TakeTrack& notes, const Track& track)
{
    TakeCounts counts;
    int previousKey = -1;
    int previousLength = -1;
    for (const TakeNote& note : notes.notes) {
        ++counts.notes;
        const int key = keyIndexOf(note.key, track);
        const int length = lengthCodeOf(note.lengthTicks);
        if (key < 0 || length < 0) {
            ++counts.unmatched;
            // An unmatched note breaks the chain, so the next note starts afresh instead of being
            // paired with the note before the gap.
            previousKey = previousLength = -1;
            continue;
        }
        ++counts.keys[static_cast<std::size_t>(key)];
        ++counts.lengths[static_cast<std::size_t>(length)];
        // Both previous values are set and cleared together, so testing the key covers the length
        // as well.
        if (previousKey >= 0) {
            ++counts.keyTransitions[{static_cast<std::uint8_t>(previousKey), static_cast<std::uint8_t>(key)}];
            ++counts.lengthTransitions[{static_cast<std::uint8_t>(previousLength),
                                        static_cast<std::uint8_t>(length)}];
        }
        previousKey = key;
        previousLength = length;
    }
    return counts;
}

} // namespace stochord
