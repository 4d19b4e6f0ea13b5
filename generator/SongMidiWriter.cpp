#include "generator/SongMidiWriter.h"

#include "generator/KeptTracks.h"
#include "generator/MidiLimits.h"
#include "generator/MidiWriter.h"
#include "generator/WeightIndex.h"
#include "model/MusicVocabulary.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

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

// The shortest note length: no track draws more notes than its ticks / this, plus one.
constexpr std::uint32_t kShortestTicks = 15;
// A lookup table byte costs far less to fill than a search costs a draw; at
// this many bytes a draw, filling never costs more than it saves.
constexpr std::size_t kLookupBytesPerDraw = 16;
// The most bytes of one note: status, key, velocity, the length (copied as
// four bytes), key, 0, delta 0.
constexpr std::size_t kMaxNoteBytes = 1 + 2 + 4 + 3;
constexpr std::size_t kBatchBytes = 4096;
// Random mode's tables of every random value's `to`, for both chains: filled
// only where the lookups may cost as much.
constexpr std::size_t kValueTablesBytes = 2 * WeightIndex::kRandomValues;

// A length code's ticks and their variable-length quantity.
struct NoteLength {
    std::uint32_t ticks = 0;
    std::array<std::uint8_t, 4> bytes{};
    std::uint8_t size = 0;
};

const std::array<NoteLength, 256>& noteLengths()
{
    static const std::array<NoteLength, 256> lengths = [] {
        std::array<NoteLength, 256> table{};
        for (unsigned code = 0; code < table.size(); ++code) {
            NoteLength& length = table[code];
            length.ticks = rhythmTicks(code);
            // As MidiWriter::writeVarLen writes it: most significant group
            // first, every byte but the last with its top bit set.
            std::uint32_t value = std::min(length.ticks, midi_limits::kMaxVarLen);
            std::array<std::uint8_t, 4> groups{};
            std::uint8_t size = 0;
            do {
                groups[size++] = static_cast<std::uint8_t>(value & 0x7Fu);
                value >>= 7;
            } while (value > 0);
            for (std::uint8_t i = 0; i < size; ++i)
                length.bytes[i] =
                    static_cast<std::uint8_t>(groups[size - 1 - i] | (i + 1 < size ? 0x80u : 0u));
            length.size = size;
        }
        return table;
    }();
    return lengths;
}

// The notes of one track: what the loop reads, and the chains' state it carries on.
struct NoteLoop {
    std::uint32_t length;
    std::uint8_t status;
    std::uint8_t velocity;
    unsigned octaveOffset;
    RandomSource random;
    std::uint8_t note;
    std::uint8_t rhythm;
    std::uint64_t written = 0;
};

// One note's two draws through the indexes: the `to` of each chain, both
// drawn before either is looked at; false, after the draws a table without
// candidates still makes, when the track ends there.
template <bool conditional> struct IndexDraws {
    const WeightIndex& notes;
    const WeightIndex& rhythms;

    bool operator()(std::uint8_t& note, std::uint8_t& rhythm, RandomSource& random) const
    {
        const int key = notes.drawValue<conditional>(note, random);
        const int code = rhythms.drawValue<conditional>(rhythm, random);
        if (key != WeightIndex::kNoValue)
            note = static_cast<std::uint8_t>(key);
        if (code != WeightIndex::kNoValue)
            rhythm = static_cast<std::uint8_t>(code);
        return key != WeightIndex::kNoValue && code != WeightIndex::kNoValue;
    }
};

// The same draws in random mode from tables of the `to` of every random value
// (WeightIndex::fillValueTable): both tables have candidates, so no draw ends
// the track.
struct ValueTableDraws {
    const std::uint8_t* notes;
    const std::uint8_t* rhythms;

    bool operator()(std::uint8_t& note, std::uint8_t& rhythm, RandomSource& random) const
    {
        const RandomSource::Pair values = random.NextPair();
        note = notes[values.first];
        rhythm = rhythms[values.second];
        return true;
    }
};

// Every value the loop touches is a local: a byte stored through a pointer
// may alias anything in memory and would force it to be reloaded.
template <typename Draws> void drawNotes(NoteLoop& loop, const Draws draws, MidiWriter& writer)
{
    const NoteLength* const lengths = noteLengths().data();
    // Each `to` as the key byte and the velocity byte that follows it.
    std::array<std::array<std::uint8_t, 2>, 256> keys;
    for (unsigned to = 0; to < keys.size(); ++to)
        keys[to] = {static_cast<std::uint8_t>(midi_limits::dataByte(to + loop.octaveOffset)), loop.velocity};
    RandomSource random = loop.random;
    std::uint8_t note = loop.note;
    std::uint8_t rhythm = loop.rhythm;
    std::uint64_t written = 0;

    std::array<std::uint8_t, kBatchBytes> batch;
    // The first note carries the status, later ones run on it; taken back
    // below when no note is drawn.
    batch[0] = loop.status;
    std::uint8_t* next = batch.data() + 1;
    std::uint8_t* const full = batch.data() + batch.size() - kMaxNoteBytes;
    // Counted down: one register fewer than counting up to the length.
    std::int64_t remaining = loop.length;
    bool drawing = true;
    while (drawing && remaining > 0) {
        // As many notes as the batch holds: no call in this loop, so that
        // its values stay in registers.
        while (remaining > 0 && next <= full) {
            if (!draws(note, rhythm, random)) {
                drawing = false;
                break;
            }
            const std::array<std::uint8_t, 2>& keyAndVelocity = keys[note];
            const NoteLength& noteLength = lengths[rhythm];
            std::memcpy(next, keyAndVelocity.data(), keyAndVelocity.size());
            std::memcpy(next + 2, noteLength.bytes.data(), noteLength.bytes.size());
            next += 2 + noteLength.size;
            next[0] = keyAndVelocity[0];
            next[1] = 0; // a note-on of velocity 0 ends the note
            next[2] = 0; // the next note's delta
            next += 3;
            remaining -= noteLength.ticks;
            ++written;
        }
        if (next > full) {
            writer.writeBytes(batch.data(), static_cast<std::size_t>(next - batch.data()));
            next = batch.data();
        }
    }
    if (written == 0)
        next = batch.data();
    writer.writeBytes(batch.data(), static_cast<std::size_t>(next - batch.data()));

    loop.random = random;
    loop.note = note;
    loop.rhythm = rhythm;
    loop.written = written;
}

// drawNotes' draws without its bytes: the same values drawn in the same order,
// the same stop. Kept beside drawNotes so that the two cannot drift apart.
template <typename Draws> void drawNotesOnly(NoteLoop& loop, const Draws draws)
{
    const NoteLength* const lengths = noteLengths().data();
    RandomSource random = loop.random;
    std::uint8_t note = loop.note;
    std::uint8_t rhythm = loop.rhythm;
    std::uint64_t written = 0;
    std::int64_t remaining = loop.length;
    while (remaining > 0) {
        if (!draws(note, rhythm, random))
            break;
        remaining -= lengths[rhythm].ticks;
        ++written;
    }
    loop.random = random;
    loop.note = note;
    loop.rhythm = rhythm;
    loop.written = written;
}

// Runs drawNotes, or drawNotesOnly when `writer` is null, with `draws`.
template <typename Draws> void runNotes(NoteLoop& loop, const Draws& draws, MidiWriter* writer)
{
    if (writer != nullptr)
        drawNotes(loop, draws, *writer);
    else
        drawNotesOnly(loop, draws);
}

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
    const bool keeping = kept_ != nullptr && !kept_->empty();
    for (std::size_t i = 0; i < trackCount; ++i) {
        if (keeping && kept_->keeps(i))
            writeKeptTrack(writer, tracks_.at(i), kept_->chunk(i));
        else
            writeTrack(writer, tracks_.at(i));
    }
    return !writer.bad();
}

void SongMidiWriter::drawOnly()
{
    // A writer on a stream without a buffer refuses every byte at once and
    // only counts: the conductor track still builds the tempo map the tracks'
    // lengths come from.
    std::ostream nothing(nullptr);
    MidiWriter writer(nothing);
    drawOnly_ = true;
    const std::size_t trackCount = std::min(tracks_.count(), kMaxTracks);
    writeConductorTrack(writer, trackCount);
    for (std::size_t i = 0; i < trackCount; ++i)
        writeTrack(writer, tracks_.at(i));
    drawOnly_ = false;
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
    std::uint32_t pending = (first.start - 1) * MetreMap::measureTicks(numerator, denominator);

    writer.writeTempoEvent(0, tempo);
    writer.writeTimeSignatureEvent(pending, numerator, denominator);
    pending = 0;
    metreMap_.append(1, numerator, denominator);

    std::uint32_t previousStart = first.start;
    for (std::size_t i = 1; i < trackCount; ++i) {
        const Timing timing(tracks_.at(i));
        pending += (timing.start - previousStart) * MetreMap::measureTicks(numerator, denominator);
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
            metreMap_.append(static_cast<std::uint16_t>(timing.start), numerator, denominator);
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
    const std::uint32_t delay = metreMap_.ticks(1, timing.start - 1);
    const std::uint32_t length = metreMap_.ticks(timing.start, timing.end);
    const auto channel = static_cast<std::uint8_t>(midi_limits::wireChannel(track.channel));

    writer.writeVarLen(delay);
    writer.writeByte(static_cast<std::uint8_t>(kProgramChange | channel));
    writer.writeByte(static_cast<std::uint8_t>(midi_limits::program(track.patch)));
    writer.writeVarLen(0);

    if (hasNotes)
        writeNotes(writer, track, length, channel);
    writer.writeBigEndian(0xFF2F00, 3);
    writer.endTrackChunk();
}

void SongMidiWriter::writeKeptTrack(MidiWriter& writer, const Track& track, std::string_view chunk)
{
    // Drawn as ever, building nothing: the tracks after it draw what they would.
    std::ostream nothing(nullptr);
    MidiWriter discarded(nothing);
    const bool drawingOnly = drawOnly_;
    drawOnly_ = true;
    writeTrack(discarded, track);
    drawOnly_ = drawingOnly;
    writer.writeBytes(reinterpret_cast<const std::uint8_t*>(chunk.data()), chunk.size());
}

void SongMidiWriter::writeNotes(MidiWriter& writer, const Track& track, std::uint32_t length,
                                std::uint8_t channel)
{
    const std::size_t budget = kLookupBytesPerDraw * (length / kShortestTicks + 1);
    const WeightIndex noteIndex(track.noteTable, conditional_, budget);
    const WeightIndex rhythmIndex(track.rhythmTable, conditional_, budget);
    NoteLoop loop{length,
                  static_cast<std::uint8_t>(kNoteOn | channel),
                  static_cast<std::uint8_t>(midi_limits::dataByte(track.volume)),
                  12u * track.octave + 12u,
                  random_,
                  currentNote_,
                  currentRhythm_};
    MidiWriter* const output = drawOnly_ ? nullptr : &writer;
    if (conditional_) {
        runNotes(loop, IndexDraws<true>{noteIndex, rhythmIndex}, output);
    } else if (budget >= kValueTablesBytes) {
        // Both tables are filled within what the lookups may cost.
        const auto tables = std::make_unique_for_overwrite<std::uint8_t[]>(2 * WeightIndex::kRandomValues);
        std::uint8_t* const noteValues = tables.get();
        std::uint8_t* const rhythmValues = tables.get() + WeightIndex::kRandomValues;
        if (noteIndex.fillValueTable(noteValues) && rhythmIndex.fillValueTable(rhythmValues))
            runNotes(loop, ValueTableDraws{noteValues, rhythmValues}, output);
        else
            runNotes(loop, IndexDraws<false>{noteIndex, rhythmIndex}, output);
    } else {
        runNotes(loop, IndexDraws<false>{noteIndex, rhythmIndex}, output);
    }
    random_ = loop.random;
    currentNote_ = loop.note;
    currentRhythm_ = loop.rhythm;
    notes_ += loop.written;
}

} // namespace stochord
