#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace stochord::fuzz {

// What one fuzz target checks on one input. Each target's check file defines
// it; FuzzerMain.cpp hands it libFuzzer's inputs and ReplayCorpus.cpp the
// files of the target's checked-in corpus. Returns what went wrong, or an
// empty text.
std::string check(const std::uint8_t* data, std::size_t size);

} // namespace stochord::fuzz
