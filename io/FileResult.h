#pragma once

namespace stochord {

// What became of reading a whole file. Callers turn these into their own words.
enum class FileReadResult {
    Ok,
    CannotOpen,     // missing, no permission
    NotRegularFile, // a directory, FIFO, device or socket where a plain file was asked for
    TooLarge,       // larger than the caller's bound
    ReadError,      // opened, then a read failed
};

// What became of giving a file new contents.
enum class FileWriteResult {
    Ok,
    CannotCreate, // the new file could not be made, or the target may not be replaced
    WriteFailed,  // the bytes could not all be written; the previous file is kept
};

} // namespace stochord
