#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace stochord::fuzz {

// Reads the bytes as a Standard MIDI File and checks what every reading must
// satisfy: a refusal has a one-line reason and nothing read; a file read has
// its notes in order, inside the MIDI ranges and inside 32-bit time, and its
// tempo and metre changes by tick; and the song learned from it holds only
// tracks the dialogs could have stored. Returns what went wrong, or an empty text.
std::string checkSmfBytes(const std::uint8_t* data, std::size_t size);

} // namespace stochord::fuzz
