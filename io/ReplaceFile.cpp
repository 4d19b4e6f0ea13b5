/*
 * Writes a file's content through an OutputFile. The bytes and descriptor forms wrap their
 * argument in a callback for the OutputFile form, which opens, writes, commits and reports.
 */
#include "io/ReplaceFile.h"

#include "io/OutputFile.h"

#include <cerrno>

namespace stochord {

FileWriteResult replaceFileContents(const std::filesystem::path& path, std::string_view bytes,
                                    FileOperations& operations)
{
    return replaceFileContents(
        path, [bytes](OutputFile& out) { return out.write(bytes); }, operations);
}

FileWriteResult replaceFileContents(const std::filesystem::path& path,
                                    const std::function<bool(OutputFile& out)>& write,
                                    FileOperations& operations)
{
    OutputFile out(path, operations);
    // errno is handed over at once, before another call can change it.
    if (out.isOpen() && !write(out))
        out.writeFailed(errno);
    const FileWriteResult result = out.isOpen() ? out.commit() : out.result();
    // Taken from the output's own record, not from whatever the last system call left behind.
    errno = out.error();
    return result;
}

FileWriteResult replaceFileContents(const std::filesystem::path& path,
                                    const std::function<bool(int fd)>& write, FileOperations& operations)
{
    return replaceFileContents(
        path, [&write](OutputFile& out) { return write(out.fd()); }, operations);
}

} // namespace stochord
