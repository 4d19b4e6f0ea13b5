/*
 * Builds the sample songs that tests write out and read back, and prints tracks and entries when a
 * comparison fails. GoogleTest finds the PrintTo overloads by argument-dependent lookup, so they
 * must stay in the namespace of Track and WeightEntry and not move into test. sampleSong fills one
 * track's note table and another's rhythm table in the shape its mode calls for, then inserts them
 * with a third, plain track.
 */
#include "SongTestSupport.h"

#include <stdexcept>

namespace stochord {

// A stream would print a std::uint8_t as a character, so each field is widened to int first.
void PrintTo(const WeightEntry& entry, std::ostream* os)
{
    *os << "(" << int{entry.from} << ", " << int{entry.to} << ", " << int{entry.weight} << ")";
}

void PrintTo(const Track& track, std::ostream* os)
{
    *os << "{\"" << track.descriptionText() << "\" measures " << track.startMeasure << ".."
        << track.endMeasure << " tempo " << track.tempo << " patch " << int{track.patch} << " volume "
        << int{track.volume} << " channel " << int{track.channel} << " metre " << int{track.timeSigNumerator}
        << "/" << int{track.timeSigDenominator} << " octave " << int{track.octave} << " notes";
    for (const auto& e : track.noteTable.entries())
        PrintTo(e, os);
    *os << " rhythms";
    for (const auto& e : track.rhythmTable.entries())
        PrintTo(e, os);
    *os << "}";
}

namespace test {

// A conditional song gets a row for each `from`: 49 x 49 = 2401 note entries and 6 x 6 = 36 rhythm
// entries. Any other mode gets one row under kFromNone, with 49 and 6 entries.
SongState sampleSong(SongMode mode)
{
    SongState song;
    song.mode = mode;
    const bool conditional = mode == SongMode::ModeConditional;

    Track lead = makeTrack({.description = "Lead \xE9t\xE9 \x80 \xFC\xFD",
                            .startMeasure = 1,
                            .endMeasure = 999,
                            .tempo = 400,
                            .patch = 80,
                            .volume = 127,
                            .channel = 3,
                            .timeSigNumerator = 7,
                            .timeSigDenominator = 8,
                            .octave = 4});
    Track drums = makeTrack({.description = "Drums",
                             .startMeasure = 2,
                             .endMeasure = 300,
                             .tempo = 10,
                             .patch = 128,
                             .volume = 0,
                             .channel = 10,
                             .timeSigNumerator = 99,
                             .timeSigDenominator = 32,
                             .octave = 0});
    for (unsigned from = 0; from < (conditional ? 49u : 1u); ++from) {
        for (unsigned to = 0; to < 49; ++to) {
            const auto f = static_cast<std::uint8_t>(conditional ? from : WeightEntry::kFromNone);
            // Weights stay within 1..99 and change from one `to` to the next, so shifted entries
            // show: from 0, to 0 gives 1, and from 48, to 48 gives 97.
            lead.noteTable.add(
                {f, static_cast<std::uint8_t>(to), static_cast<std::uint8_t>(1 + (from + to) % 99)});
        }
    }
    for (unsigned from = 0; from < (conditional ? 6u : 1u); ++from) {
        for (unsigned to = 0; to < 6; ++to) {
            const auto f = static_cast<std::uint8_t>(conditional ? from : WeightEntry::kFromNone);
            // Weights run from 250 to 255 and so include 252 and 254, which end a section of the
            // song file only in the place of a `from`.
            drums.rhythmTable.add(
                {f, static_cast<std::uint8_t>(to), static_cast<std::uint8_t>(250 + to % 6)});
        }
    }
    // The drums start at measure 2 yet go in before the lead at measure 1, so insertion order and
    // start order differ.
    song.tracks.insert(drums);
    song.tracks.insert(lead);
    song.tracks.insert(makeTrack({.description = std::string(50, 'x'), .startMeasure = 1, .endMeasure = 4}));
    return song;
}

} // namespace test
} // namespace stochord
