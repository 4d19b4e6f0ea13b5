/*
 * Builds the bytes of a MIDI file piece by piece as strings, so that a caller joins header, track
 * chunks and end-of-track events by plain concatenation.
 */
#include "tests/midi/SmfBytes.h"

namespace stochord::test {

std::string varLen(std::uint32_t value)
{
    // The last byte keeps its top bit clear, and each byte put before it has it set: 480 gives 83
    // 60.
    std::string out(1, static_cast<char>(value & 0x7F));
    while (value >>= 7)
        out.insert(out.begin(), static_cast<char>(0x80 | (value & 0x7F)));
    return out;
}

std::string be(std::uint32_t value, unsigned width)
{
    std::string out;
    for (unsigned i = width; i-- > 0;)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
}

std::string smfHeader(std::uint16_t format, std::uint16_t tracks, std::uint16_t division)
{
    return "MThd" + be(6, 4) + be(format, 2) + be(tracks, 2) + be(division, 2);
}

std::string trackChunk(std::string_view events)
{
    return "MTrk" + be(static_cast<std::uint32_t>(events.size()), 4) + std::string(events);
}

std::string endOfTrack(std::uint32_t delta)
{
    return varLen(delta) + "\xFF\x2F" + std::string(1, '\0');
}

} // namespace stochord::test
