/*
 * Builds, reads and writes raw byte strings for file tests, in binary mode so that no line ending
 * is translated.
 */
#include "tests/support/core/FileBytes.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace stochord::test {

std::string bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out.push_back(static_cast<char>(static_cast<unsigned char>(v)));
    return out;
}

std::string readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A stream that failed to open yields the end iterator at once, hence the empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing here brings out errors that would otherwise pass unnoticed in the destructor; a
    // failed open is caught too.
    if (!out.flush())
        throw std::runtime_error("cannot write test fixture " + path.string());
}

} // namespace stochord::test
