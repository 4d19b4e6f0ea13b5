#pragma once

#include <string_view>

namespace stochord {

// What the window layer and the command-line companion tell the user about a
// file of any kind. The first three are the program's long-standing texts;
// keep them word for word.
inline constexpr std::string_view kCannotWriteMessage = "Cannot write to file";
inline constexpr std::string_view kCannotOpenMessage = "File cannot be opened";
inline constexpr std::string_view kReadProblemMessage = "Problem encountered while reading file";
inline constexpr std::string_view kWriteProblemMessage = "Problem encountered while writing file";

} // namespace stochord
