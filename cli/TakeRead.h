#pragma once

#include "cli/TakeChoice.h"
#include "take/Take.h"

#include <optional>
#include <string_view>

namespace stochord::cli {

// The take `generate` would write with the same words, read back from its
// bytes; on failure prints the one-line reason and gives nothing.
std::optional<Take> takeFor(std::string_view command, const SongState& song, const TakeChoice& choice);

} // namespace stochord::cli
