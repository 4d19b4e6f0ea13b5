#pragma once

#include <filesystem>
#include <istream>
#include <optional>
#include <string>

namespace stochord {

// The rest of `in`; std::nullopt when reading failed. Reads through
// istream::read, which turns a failing file buffer (a directory, an I/O error)
// into badbit instead of letting the buffer's exception escape.
std::optional<std::string> readAllFrom(std::istream& in);

enum class FileReadResult {
    Ok,
    CannotOpen,
    ReadError,
};

// The whole content of a file.
FileReadResult readFileContents(const std::filesystem::path& path, std::string& content);

} // namespace stochord
