#pragma once

#include "io/FileOperations.h"
#include "io/FileResult.h"

#include <filesystem>
#include <functional>
#include <string_view>

namespace stochord {

class OutputFile;

// Gives the file at `path` exactly `bytes` through OutputFile (io/OutputFile.h),
// which says what becomes of regular files, devices, FIFOs, links and files
// that may not be written: a regular file is replaced all or nothing, a device
// or FIFO is written into.
//
// CannotCreate: the output could not be opened (missing directory, no
// permission, a loop of links, a folder). WriteFailed: writing, flushing,
// closing or renaming failed; a replaced file is then left as it was.
// On a failure errno holds the system's reason (0 when there is none, as for
// a socket).
FileWriteResult replaceFileContents(const std::filesystem::path& path, std::string_view bytes,
                                    FileOperations& operations = FileOperations::system());

// The same with the content written by `write` into the open output, for
// content too large to hold in memory; `write` returns false when it could not
// write everything (WriteFailed; it may say why through OutputFile::writeFailed).
FileWriteResult replaceFileContents(const std::filesystem::path& path,
                                    const std::function<bool(OutputFile& out)>& write,
                                    FileOperations& operations = FileOperations::system());

// The same with the output's descriptor alone.
FileWriteResult replaceFileContents(const std::filesystem::path& path,
                                    const std::function<bool(int fd)>& write,
                                    FileOperations& operations = FileOperations::system());

} // namespace stochord
