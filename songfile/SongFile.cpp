#include "songfile/SongFile.h"

#include "io/ReadFile.h"
#include "io/ReplaceFile.h"

#include <type_traits>
#include <vector>

namespace stochord {

namespace {

void putByte(std::string& out, std::uint8_t value)
{
    out.push_back(static_cast<char>(value));
}

void putWord(std::string& out, std::uint16_t value)
{
    putByte(out, static_cast<std::uint8_t>(value & 0xFFu));
    putByte(out, static_cast<std::uint8_t>(value >> 8));
}

void putEntries(std::string& out, const WeightTable& table)
{
    for (const WeightEntry& entry : table.entries()) {
        putByte(out, entry.from);
        putByte(out, entry.to);
        putByte(out, entry.weight);
    }
}

std::size_t recordSize(const Track& track)
{
    return 66 + 3 * (track.noteTable.count() + track.rhythmTable.count());
}

void putTrack(std::string& out, const Track& track)
{
    putByte(out, kMarkTrack);
    const std::string text = track.descriptionText();
    out += text;
    out.append(Track::kDescriptionSize - text.size(), '\0');
    putWord(out, track.startMeasure);
    putWord(out, track.endMeasure);
    putWord(out, track.tempo);
    putByte(out, track.patch);
    putByte(out, track.volume);
    putByte(out, track.channel);
    putByte(out, track.timeSigNumerator);
    putByte(out, track.timeSigDenominator);
    putByte(out, track.octave);
    putByte(out, kMarkNotes);
    putEntries(out, track.noteTable);
    putByte(out, kMarkRhythms);
    putEntries(out, track.rhythmTable);
}

// Where the bytes come from: a stream, read byte by byte unformatted, or
// bytes already in memory.
class StreamBytes {
public:
    explicit StreamBytes(std::istream& in) : in_(in) {}
    bool next(char& ch) { return static_cast<bool>(in_.get(ch)); }

private:
    std::istream& in_;
};

class MemoryBytes {
public:
    explicit MemoryBytes(std::string_view bytes) : bytes_(bytes) {}
    bool next(char& ch)
    {
        if (position_ == bytes_.size())
            return false;
        ch = bytes_[position_++];
        return true;
    }
    std::string_view rest() const { return bytes_.substr(position_); }
    void skip(std::size_t count) { position_ += count; }

private:
    std::string_view bytes_;
    std::size_t position_ = 0;
};

// Single byte reads. At the end of the source (or after a stream failure) a
// read delivers nothing and leaves its target as it was; from then on every
// read delivers nothing.
template <typename Source> class ByteReader {
public:
    explicit ByteReader(Source& source) : source_(source) {}

    bool atEnd() const { return atEnd_; }
    Source& source() { return source_; }

    void read(std::uint8_t& target)
    {
        char ch = 0;
        if (next(ch))
            target = static_cast<std::uint8_t>(ch);
    }

    void read(char& target)
    {
        char ch = 0;
        if (next(ch))
            target = ch;
    }

    // Low byte first; a word cut short keeps the high byte it had.
    void read(std::uint16_t& target)
    {
        std::uint8_t low = static_cast<std::uint8_t>(target & 0xFFu);
        std::uint8_t high = static_cast<std::uint8_t>(target >> 8);
        read(low);
        read(high);
        target = static_cast<std::uint16_t>(low | (high << 8));
    }

private:
    bool next(char& ch)
    {
        if (atEnd_)
            return false;
        if (!source_.next(ch)) {
            atEnd_ = true;
            return false;
        }
        return true;
    }

    Source& source_;
    bool atEnd_ = false;
};

// Reads entries until `end` or the end of the source. `entry` is the load's one
// shared entry: bytes missing at the end keep the values of the entry before.
// The entries are added all at once, which places them as adding them one by
// one would, in O(n log n) whatever their order in the file.
template <typename Source>
void readEntries(ByteReader<Source>& reader, std::uint8_t& c, std::uint8_t end, WeightEntry& entry,
                 WeightTable& table)
{
    std::vector<WeightEntry> entries;
    reader.read(c);
    if constexpr (std::is_same_v<Source, MemoryBytes>) {
        // Whole entries straight from memory while three bytes are left: the
        // same bytes the loop below reads one at a time, at a fraction of the
        // cost for a song of large tables.
        // Each entry is made whole from the bytes, not through the shared
        // one: three byte stores read back as one entry would stall on
        // every entry.
        MemoryBytes& memory = reader.source();
        std::string_view rest = memory.rest();
        std::size_t used = 0;
        while (!reader.atEnd() && c != end && rest.size() - used >= 3) {
            entries.push_back(
                {c, static_cast<std::uint8_t>(rest[used]), static_cast<std::uint8_t>(rest[used + 1])});
            c = static_cast<std::uint8_t>(rest[used + 2]);
            used += 3;
        }
        if (used > 0)
            entry = entries.back();
        memory.skip(used);
    }
    while (!reader.atEnd() && c != end) {
        entry.from = c;
        reader.read(entry.to);
        reader.read(entry.weight);
        reader.read(c);
        entries.push_back(entry);
    }
    table.addAll(std::move(entries));
}

// The tracks are inserted all at once at the end, in the places one insert
// after another would give them (twins after the earlier ones).
template <typename Source> void decodeFrom(Source& source, SongState& song)
{
    ByteReader<Source> reader(source);

    std::uint8_t modeByte = 0;
    reader.read(modeByte);
    song.mode = modeByte == kMarkConditional ? SongMode::ModeConditional : SongMode::ModeRandom;

    std::vector<Track> read;
    WeightEntry entry{};
    std::uint8_t c = 0;
    reader.read(c);
    while (!reader.atEnd() && c == kMarkTrack) {
        song.ScratchTrack = song.DefaultTrack;
        Track& track = song.ScratchTrack;
        for (char& byte : track.description)
            reader.read(byte);
        // A field with no terminator is cut to the 50 characters a description holds.
        track.description[Track::kMaxDescriptionLength] = '\0';
        reader.read(track.startMeasure);
        reader.read(track.endMeasure);
        reader.read(track.tempo);
        reader.read(track.patch);
        reader.read(track.volume);
        reader.read(track.channel);
        reader.read(track.timeSigNumerator);
        reader.read(track.timeSigDenominator);
        reader.read(track.octave);

        reader.read(c);
        if (c == kMarkNotes) {
            readEntries(reader, c, kMarkRhythms, entry, track.noteTable);
            readEntries(reader, c, kMarkTrack, entry, track.rhythmTable);
        }
        read.push_back(track);
    }
    song.tracks.insertAll(std::move(read));
}

} // namespace

std::string encodeSong(const SongState& song)
{
    std::size_t size = 1;
    for (const Track& track : song.tracks.tracks())
        size += recordSize(track);
    std::string out;
    out.reserve(size);
    putByte(out, song.mode == SongMode::ModeConditional ? kMarkConditional : kMarkRandom);
    for (const Track& track : song.tracks.tracks())
        putTrack(out, track);
    return out;
}

SongReadResult decodeSong(std::istream& in, SongState& song)
{
    StreamBytes source(in);
    decodeFrom(source, song);
    return in.bad() ? SongReadResult::ReadError : SongReadResult::Ok;
}

SongReadResult decodeSong(std::string_view bytes, SongState& song)
{
    MemoryBytes source(bytes);
    decodeFrom(source, song);
    return SongReadResult::Ok;
}

SongReadResult readSongFile(const std::filesystem::path& path, SongState& song)
{
    const BoundedRead read = readBoundedFile(path, {.regularFilesOnly = true, .maxBytes = kMaxSongFileBytes});
    switch (read.result) {
    case FileReadResult::Ok:
        return decodeSong(read.bytes, song);
    case FileReadResult::ReadError:
        // What was read before the failure is kept, as a failing stream would keep it.
        decodeSong(read.bytes, song);
        return SongReadResult::ReadError;
    case FileReadResult::CannotOpen:
    case FileReadResult::NotRegularFile:
    case FileReadResult::TooLarge:
        break;
    }
    return read.result;
}

SongWriteResult writeSongFile(const std::filesystem::path& path, const SongState& song)
{
    return replaceFileContents(path, encodeSong(song));
}

} // namespace stochord
