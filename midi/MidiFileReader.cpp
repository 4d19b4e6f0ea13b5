/*
 * Checks the framing of a MIDI file, its header chunk and the chunks after it, and turns each
 * fault into one of the shared messages. Reading and wording are kept apart: readHeaderChunk and
 * readChunk give a fault code, and the reasonFor overloads choose the text. readHeader strings the
 * header steps together and returns an empty view when the header is accepted. The functions keep
 * no state beyond the input's position and the caller's structs.
 */
#include "midi/MidiFileReader.h"

#include <cstring>

namespace stochord::midi_file {

HeaderFault readHeaderChunk(SmfInput& in, Header& header)
{
    in.seek(0, in.size());
    std::array<char, 6> field{};
    if (!in.read(field.data(), 4) || std::string_view(field.data(), 4) != "MThd")
        return HeaderFault::NoMThd;
    if (!in.read(field.data(), 4))
        return HeaderFault::NoLength;
    header.length = bigEndian(field.data(), 4);
    // Stored before it is judged, since reasonFor looks at the length after a PastEnd fault.
    if (header.length > in.remaining())
        return HeaderFault::PastEnd;
    if (header.length < 6)
        return HeaderFault::TooShort;
    // Data beyond the six known bytes is skipped, so a longer header still leaves the input at the
    // first chunk.
    if (!in.read(field.data(), 6) || !in.skip(header.length - 6))
        return HeaderFault::Unreadable;
    header.format = static_cast<std::uint16_t>(bigEndian(field.data(), 2));
    header.trackCount = static_cast<std::uint16_t>(bigEndian(field.data() + 2, 2));
    header.division = static_cast<std::uint16_t>(bigEndian(field.data() + 4, 2));
    return HeaderFault::None;
}

std::string_view reasonFor(HeaderFault fault, const Header& header)
{
    using namespace smf_messages;
    switch (fault) {
    case HeaderFault::None:
        return {};
    case HeaderFault::NoMThd:
    case HeaderFault::TooShort:
        return kNotMidi;
    case HeaderFault::NoLength:
    case HeaderFault::Unreadable:
        return kTruncated;
    // With 3 bytes left, a stated length of 6 is reported as truncated, a stated length of 10 as a
    // chunk past the end.
    case HeaderFault::PastEnd:
        // A header of the usual length cut off reads as a short file.
        return header.length == 6 ? kTruncated : kChunkPastEnd;
    }
    return kNotMidi;
}

std::string_view refusalOfFields(const Header& header)
{
    using namespace smf_messages;
    if (header.format == 2)
        return kFormat2;
    if (header.format > 2)
        return kUnknownFormat;
    // The top bit of the division marks SMPTE time instead of ticks per quarter note.
    if (header.division & 0x8000u)
        return kSmpte;
    if (header.division == 0)
        return kZeroDivision;
    return {};
}

std::string_view readHeader(SmfInput& in, Header& header)
{
    if (in.size() > kMaxSmfBytes)
        return smf_messages::kTooLarge;
    if (const HeaderFault fault = readHeaderChunk(in, header); fault != HeaderFault::None)
        return reasonFor(fault, header);
    return refusalOfFields(header);
}

ChunkFault readChunk(SmfInput& in, std::uint64_t at, Chunk& chunk)
{
    // Testing `at` first keeps the unsigned subtraction from wrapping, and the one at the length
    // check too. With 30 bytes and `at` 14, a chunk may hold up to 30 - 14 - 8 = 8 data bytes.
    if (at > in.size() || in.size() - at < kChunkHead)
        return ChunkFault::Truncated;
    in.seek(at, in.size());
    std::array<char, kChunkHead> head{};
    if (!in.read(head.data(), head.size()))
        return ChunkFault::Unreadable;
    const std::uint32_t length = bigEndian(head.data() + 4, 4);
    if (length > in.size() - at - kChunkHead)
        return ChunkFault::PastEnd;
    std::memcpy(chunk.type.data(), head.data(), chunk.type.size());
    chunk.begin = at + kChunkHead;
    chunk.end = chunk.begin + length;
    return ChunkFault::None;
}

std::string_view reasonFor(ChunkFault fault)
{
    using namespace smf_messages;
    switch (fault) {
    case ChunkFault::None:
        return {};
    case ChunkFault::Truncated:
    case ChunkFault::Unreadable:
        return kTruncated;
    case ChunkFault::PastEnd:
        return kChunkPastEnd;
    }
    return kTruncated;
}

} // namespace stochord::midi_file
