#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace stochord::test {

// Golden bytes written as numbers, each 0..255.
std::string bytes(std::initializer_list<int> values);

// The whole file; empty when it cannot be read.
std::string readBytes(const std::filesystem::path& path);

// Replaces the file's contents; throws when they cannot be written, so a
// test's setup never goes on with a file it did not make.
void writeBytes(const std::filesystem::path& path, std::string_view bytes);

} // namespace stochord::test
