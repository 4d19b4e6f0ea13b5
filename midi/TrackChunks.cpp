/*
 * Cuts a Standard MIDI File into views of its track chunks without decoding their events. The
 * header gives the count, and a walk from chunk to chunk checks each length before stepping over
 * it. A failed check returns an error and none of the chunks found so far.
 */
#include "midi/TrackChunks.h"

#include <cstdint>

namespace stochord {

namespace {

std::uint32_t bigEndian(std::string_view bytes, std::size_t at, unsigned width)
{
    std::uint32_t value = 0;
    // The unsigned cast stops bytes from 0x80 up from sign-extending: 00 00 01 E0 gives 480.
    for (unsigned i = 0; i < width; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

TrackChunks failure(std::string error)
{
    TrackChunks result;
    result.error = std::move(error);
    return result;
}

} // namespace

TrackChunks splitTrackChunks(std::string_view midi)
{
    constexpr std::size_t kChunkHead = 8;
    if (midi.size() < kChunkHead + 6 || midi.substr(0, 4) != "MThd")
        return failure("not a Standard MIDI File (no MThd header)");
    const std::uint32_t headerLength = bigEndian(midi, 4, 4);
    if (headerLength < 6 || headerLength > midi.size() - kChunkHead)
        return failure("the MThd header is cut short");
    const std::uint32_t counted = bigEndian(midi, kChunkHead + 2, 2);

    TrackChunks result;
    std::size_t at = kChunkHead + headerLength;
    // Other chunk types move at without raising the count.
    while (result.chunks.size() < counted) {
        if (midi.size() - at < kChunkHead)
            return failure("the file ends before its track " + std::to_string(result.chunks.size() + 1));
        const std::uint32_t length = bigEndian(midi, at + 4, 4);
        // Comparing with the bytes left keeps at from ever passing the end, so these subtractions
        // cannot wrap.
        if (length > midi.size() - at - kChunkHead)
            return failure("track chunk " + std::to_string(result.chunks.size() + 1) + " runs past the end");
        if (midi.substr(at, 4) == "MTrk")
            result.chunks.push_back(midi.substr(at, kChunkHead + length));
        at += kChunkHead + length;
    }
    result.ok = true;
    return result;
}

} // namespace stochord
