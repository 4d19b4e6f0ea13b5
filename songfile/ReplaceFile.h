#pragma once

#include "songfile/SongFile.h"

#include <filesystem>
#include <functional>
#include <string_view>

namespace stochord {

// Gives the file at `path` exactly `bytes` as its content, all or nothing: the
// bytes go to a new file created exclusively in the same directory, which is
// flushed to disk, closed and then renamed over the target. On any failure the
// new file is removed and the target is left as it was.
//
// A symbolic link is followed, so the file it names is replaced and the link
// stays. An existing target keeps its permission bits (not its owner). A target
// that exists but is not a regular file (a directory, a device) is refused.
//
// CannotCreate: the new file could not be created (missing directory, no
// permission), or the target is not a regular file, or it is one we may not
// write to (a write-protected file is refused, not replaced). WriteFailed: writing,
// flushing, closing or renaming failed.
SongWriteResult replaceFileContents(const std::filesystem::path& path, std::string_view bytes);

// The same with the content written by `write` into the new file's descriptor,
// for content too large to hold in memory; `write` returns false when it
// could not write everything (WriteFailed).
SongWriteResult replaceFileContents(const std::filesystem::path& path,
                                   const std::function<bool(int fd)>& write);

} // namespace stochord
