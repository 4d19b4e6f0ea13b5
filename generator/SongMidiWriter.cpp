#include "generator/SongMidiWriter.h"

#include "generator/MidiLimits.h"
#include "generator/MidiWriter.h"
#include "generator/WeightIndex.h"
#include "model/MusicVocabulary.h"

#include <algorithm>

namespace stochord {

namespace {

constexpr std::uint8_t kTextEvent = 1;
constexpr std::uint8_t kCopyrightEvent = 2;
constexpr std::uint8_t kTrackNameEvent = 3;
constexpr std::uint8_t kProgramChange = 0xC0;
constexpr std::uint8_t kNoteOn = 0x90;
constexpr std::uint32_t kDivision = 120;

// A track's timing as it reaches the file: out-of-range values from a song
// file brought to the nearest ones the file can carry (see MidiLimits.h).
struct Timing {
    std::uint32_t start;
    std::uint32_t end;
    std::uint32_t tempo;
    unsigned numerator;
    unsigned denominator;

    explicit Timing(const Track& track)
        : start(midi_limits::measure(track.startMeasure)),
          end(std::max<std::uint32_t>(start, midi_limits::measure(track.endMeasure))),
          tempo(midi_limits::tempo(track.tempo)), numerator(midi_limits::numerator(track.timeSigNumerator)),
          denominator(midi_limits::denominator(track.timeSigDenominator))
    {
    }
};

} // namespace

SongMidiWriter::SongMidiWriter(const TrackTable& tracks, SongMode mode, RandomSource& random)
    : tracks_(tracks), conditional_(mode == SongMode::ModeConditional), random_(random)
{
}

bool SongMidiWriter::write(std::ostream& out)
{
    MidiWriter writer(out);
    const std::size_t trackCount = std::min(tracks_.count(), kMaxTracks);
    writeHeader(writer, trackCount);
    writeConductorTrack(writer, trackCount);
    for (std::size_t i = 0; i < trackCount; ++i)
        writeTrack(writer, tracks_.at(i));
    return !writer.bad();
}

void SongMidiWriter::writeHeader(MidiWriter& writer, std::size_t trackCount)
{
    writer.writeText("MThd");
    writer.writeBigEndian(6, 4);
    writer.writeBigEndian(1, 2);
    writer.writeBigEndian(static_cast<std::uint32_t>(trackCount + 1), 2);
    writer.writeBigEndian(kDivision, 2);
}

void SongMidiWriter::writeConductorTrack(MidiWriter& writer, std::size_t trackCount)
{
    writer.beginTrackChunk();
    writer.writeTextEvent(kTextEvent, kProductName);
    writer.writeTextEvent(kCopyrightEvent, kCopyright);

    const Timing first(tracks_.at(0));
    unsigned numerator = first.numerator;
    unsigned denominator = first.denominator;
    std::uint32_t tempo = first.tempo;
    std::uint32_t pending = (first.start - 1) * TempoMap::measureTicks(numerator, denominator);

    writer.writeTempoEvent(0, tempo);
    writer.writeTimeSignatureEvent(pending, numerator, denominator);
    pending = 0;
    tempoMap_.append(1, numerator, denominator);

    std::uint32_t previousStart = first.start;
    for (std::size_t i = 1; i < trackCount; ++i) {
        const Timing timing(tracks_.at(i));
        pending += (timing.start - previousStart) * TempoMap::measureTicks(numerator, denominator);
        // Of tracks that start together only the first one's metre and tempo count.
        const bool sameStart = timing.start == previousStart;
        previousStart = timing.start;
        if (sameStart)
            continue;
        if (timing.numerator != numerator || timing.denominator != denominator) {
            writer.writeTimeSignatureEvent(pending, timing.numerator, timing.denominator);
            pending = 0;
            numerator = timing.numerator;
            denominator = timing.denominator;
            tempoMap_.append(static_cast<std::uint16_t>(timing.start), numerator, denominator);
        }
        if (timing.tempo != tempo) {
            writer.writeTempoEvent(pending, timing.tempo);
            pending = 0;
            tempo = timing.tempo;
        }
    }
    writer.writeBigEndian(0x00FF2F00, 4);
    writer.endTrackChunk();
}

void SongMidiWriter::writeTrack(MidiWriter& writer, const Track& track)
{
    if (observer_)
        observer_(track);

    const WeightTable& notes = track.noteTable;
    const WeightTable& rhythms = track.rhythmTable;
    // The start values are never played: the first note is drawn from them.
    const bool hasNotes = notes.count() > 0 && rhythms.count() > 0;
    if (hasNotes) {
        currentNote_ = notes.at(random_.Next() % notes.count()).from;
        currentRhythm_ = rhythms.at(random_.Next() % rhythms.count()).from;
    }

    writer.beginTrackChunk();
    writer.writeTextEvent(kTrackNameEvent, track.descriptionText());

    const Timing timing(track);
    const std::uint32_t delay = tempoMap_.ticks(1, timing.start - 1);
    const std::uint32_t length = tempoMap_.ticks(timing.start, timing.end);
    const auto channel = static_cast<std::uint8_t>(midi_limits::wireChannel(track.channel));

    writer.writeVarLen(delay);
    writer.writeByte(static_cast<std::uint8_t>(kProgramChange | channel));
    writer.writeByte(static_cast<std::uint8_t>(midi_limits::program(track.patch)));
    writer.writeVarLen(0);

    if (hasNotes) {
        const WeightIndex noteIndex(notes, conditional_);
        const WeightIndex rhythmIndex(rhythms, conditional_);
        const unsigned octaveOffset = 12u * track.octave + 12u;
        const auto velocity = static_cast<std::uint8_t>(midi_limits::dataByte(track.volume));
        bool firstNote = true;
        std::uint32_t elapsed = 0;
        while (elapsed < length) {
            // Both draws are made before either result is looked at.
            const auto key = noteIndex.draw(currentNote_, random_);
            const auto rhythm = rhythmIndex.draw(currentRhythm_, random_);
            if (key)
                currentNote_ = *key;
            if (rhythm)
                currentRhythm_ = *rhythm;
            if (!key || !rhythm)
                break;

            if (firstNote) {
                writer.writeByte(static_cast<std::uint8_t>(kNoteOn | channel)); // later notes: running status
                firstNote = false;
            }
            const auto midiKey = static_cast<std::uint8_t>(midi_limits::dataByte(*key + octaveOffset));
            const std::uint32_t ticks = rhythmTicks(*rhythm);
            writer.writeByte(midiKey);
            writer.writeByte(velocity);
            writer.writeVarLen(ticks);
            writer.writeByte(midiKey);
            writer.writeByte(0); // a note-on of velocity 0 ends the note
            writer.writeVarLen(0);
            elapsed += ticks;
            ++notes_;
        }
    }
    writer.writeBigEndian(0xFF2F00, 3);
    writer.endTrackChunk();
}

} // namespace stochord
