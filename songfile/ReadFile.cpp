/*
 * Reads a stream or a file to its end in 64 KiB chunks; the caller's string is replaced only after
 * the whole read has succeeded.
 */
#include "songfile/ReadFile.h"

#include <array>
#include <fstream>

namespace stochord {

std::optional<std::string> readAllFrom(std::istream& in)
{
    std::string content;
    std::array<char, 64 * 1024> chunk{};
    // The last, short read sets failbit, so gcount() decides whether its bytes count: 100,000
    // bytes arrive as 65,536 and then 34,464.
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0)
        content.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
    if (in.bad())
        return std::nullopt;
    return content;
}

FileReadResult readFileContents(const std::filesystem::path& path, std::string& content)
{
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open())
        return FileReadResult::CannotOpen;
    auto text = readAllFrom(in);
    if (!text)
        return FileReadResult::ReadError;
    content = std::move(*text);
    return FileReadResult::Ok;
}

} // namespace stochord
