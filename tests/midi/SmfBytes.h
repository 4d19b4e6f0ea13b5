#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace stochord::test {

// Standard MIDI File bytes put together by hand, for inputs no writer of ours makes.
std::string varLen(std::uint32_t value);
std::string be(std::uint32_t value, unsigned width);
std::string smfHeader(std::uint16_t format, std::uint16_t tracks, std::uint16_t division);
// "MTrk", the length of `events`, the events as given (add the end of track yourself).
std::string trackChunk(std::string_view events);
// Delta, FF 2F 00.
std::string endOfTrack(std::uint32_t delta = 0);

} // namespace stochord::test
