#pragma once

#include "io/FileOperations.h"
#include "io/FileResult.h"

#include <filesystem>
#include <functional>
#include <string_view>

namespace stochord {

// Gives the file at `path` exactly `bytes` as its content, all or nothing: the
// bytes go to a new file created exclusively in the same directory, which is
// written, flushed to disk (fsync), closed and then renamed over the target;
// the directory is flushed last so the rename itself survives a crash. On any
// failure the new file is removed and the target is left as it was. While the
// new file exists it is watched by RemoveOnSignal.
//
// A symbolic link is followed, so the file it names is replaced and the link
// stays; that holds for a link whose file does not exist yet (it is created
// where the link points, when that directory exists). A loop of links is
// refused. An existing target keeps its permission bits (not its owner). A
// target that exists but is not a regular file (a directory, a device) is
// refused.
//
// CannotCreate: the new file could not be created (missing directory, no
// permission, a loop of links), or the target is not a regular file, or it is
// one we may not write to (a write-protected file is refused, not replaced).
// WriteFailed: writing, flushing, closing or renaming failed.
// On a failure errno holds the system's reason (0 when there is none, as for
// a target that is not a regular file).
FileWriteResult replaceFileContents(const std::filesystem::path& path, std::string_view bytes,
                                    FileOperations& operations = FileOperations::system());

// The same with the content written by `write` into the new file's descriptor,
// for content too large to hold in memory; `write` returns false when it
// could not write everything (WriteFailed).
FileWriteResult replaceFileContents(const std::filesystem::path& path,
                                    const std::function<bool(int fd)>& write,
                                    FileOperations& operations = FileOperations::system());

} // namespace stochord
