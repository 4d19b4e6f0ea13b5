#include "songfile/SongFile.h"

#include "songfile/ReplaceFile.h"

#include <fstream>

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

// Single unformatted byte reads. At the end of the stream (or after a stream
// failure) a read delivers nothing and leaves its target as it was; from then
// on every read delivers nothing.
class ByteReader {
public:
    explicit ByteReader(std::istream& in) : in_(in) {}

    bool atEnd() const { return atEnd_; }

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
        if (!in_.get(ch)) {
            atEnd_ = true;
            return false;
        }
        return true;
    }

    std::istream& in_;
    bool atEnd_ = false;
};

// Reads entries until `end` or the end of the stream. `entry` is the load's one
// shared entry: bytes missing at the end keep the values of the entry before.
void readEntries(ByteReader& reader, std::uint8_t& c, std::uint8_t end, WeightEntry& entry,
                 WeightTable& table)
{
    reader.read(c);
    while (!reader.atEnd() && c != end) {
        entry.from = c;
        reader.read(entry.to);
        reader.read(entry.weight);
        reader.read(c);
        table.add(entry);
    }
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
    ByteReader reader(in);

    std::uint8_t modeByte = 0;
    reader.read(modeByte);
    song.mode = modeByte == kMarkConditional ? SongMode::ModeConditional : SongMode::ModeRandom;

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
        song.tracks.insert(track);
    }
    return in.bad() ? SongReadResult::ReadError : SongReadResult::Ok;
}

SongReadResult readSongFile(const std::filesystem::path& path, SongState& song)
{
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open())
        return SongReadResult::CannotOpen;
    return decodeSong(in, song);
}

SongWriteResult writeSongFile(const std::filesystem::path& path, const SongState& song)
{
    return replaceFileContents(path, encodeSong(song));
}

} // namespace stochord
