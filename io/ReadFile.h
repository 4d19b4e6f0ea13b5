#pragma once

#include "io/FileResult.h"
#include "io/UniqueFd.h"

#include <cstdint>
#include <filesystem>
#include <istream>
#include <limits>
#include <optional>
#include <string>

namespace stochord {

// The rest of `in`; std::nullopt when reading failed. Reads through
// istream::read, which turns a failing file buffer (a directory, an I/O error)
// into badbit instead of letting the buffer's exception escape.
std::optional<std::string> readAllFrom(std::istream& in);

// How much and what kind of file a caller is willing to read.
struct ReadBounds {
    // Refuse directories, FIFOs, devices and sockets before reading a byte.
    bool regularFilesOnly = false;
    // Refuse a file with more bytes than this; one that grows past it while
    // being read is refused too.
    std::uint64_t maxBytes = std::numeric_limits<std::uint64_t>::max();
};

struct BoundedRead {
    FileReadResult result = FileReadResult::CannotOpen;
    // Everything read; after a ReadError, the bytes read before it.
    std::string bytes;
};

// Opening never waits: a FIFO with no writer is opened (and, with
// regularFilesOnly, refused) at once.
BoundedRead readBoundedFile(const std::filesystem::path& path, const ReadBounds& bounds = {});

// The same on a descriptor already open (standard input), read to its end;
// CannotOpen does not occur. The descriptor is left open.
BoundedRead readBoundedFrom(int fd, const ReadBounds& bounds = {});

// A file opened to be read in pieces rather than whole: opened and checked
// as readBoundedFile() does, with the same results, its size taken once.
struct OpenedForReading {
    FileReadResult result = FileReadResult::CannotOpen;
    UniqueFd fd;
    std::uint64_t size = 0;
};
OpenedForReading openForReading(const std::filesystem::path& path, const ReadBounds& bounds = {});

// On CannotOpen and ReadError errno holds the system's reason.
//
// The whole content of a file; `content` is changed only on Ok.
FileReadResult readFileContents(const std::filesystem::path& path, std::string& content,
                                const ReadBounds& bounds = {});

} // namespace stochord
