/*
 * Runs the sox command line tools through the shell and turns their text output into numbers a
 * test can compare. outputOf runs one command and gives nothing on failure, and quoted makes a
 * path fit for the shell. soxRead needs every one of its commands to succeed, so a reading is
 * complete or absent. Tests can ask soxAvailable first to tell a missing tool from an unreadable
 * file.
 */
#include "tests/support/core/SoxReading.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>

namespace stochord::test {

namespace {

// Standard output of `command`, and whether it ended with status 0.
std::optional<std::string> outputOf(const std::string& command)
{
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return std::nullopt;
    std::string out;
    std::array<char, 4096> buffer{};
    std::size_t got = 0;
    // Reads to the end before pclose, so the command is not cut off by a closed pipe while still
    // writing.
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        out.append(buffer.data(), got);
    const int status = ::pclose(pipe);
    // A command ended by a signal has no exit status, so that is checked first.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

// Wraps the path in single quotes for the shell. A quote inside closes the string, adds an escaped
// quote and reopens it: it's.wav becomes 'it'\''s.wav'.
std::string quoted(const std::filesystem::path& file)
{
    std::string out = "'";
    for (const char c : file.string())
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

} // namespace

bool soxAvailable()
{
    // sox -h ends with the formats it reads; Ogg Vorbis comes with libsox-fmt-all.
    const auto help = outputOf("sox -h 2>/dev/null");
    const auto formats = help ? help->find("AUDIO FILE FORMATS:") : std::string::npos;
    // The first command prints nothing on success, so it is the presence of a result that counts,
    // not its text. When help is absent, formats is npos and the && stops before help is
    // dereferenced.
    return outputOf("command -v soxi >/dev/null") && formats != std::string::npos &&
           help->find(" vorbis", formats) != std::string::npos &&
           help->find(" flac", formats) != std::string::npos;
}

std::optional<SoxReading> soxRead(const std::filesystem::path& file)
{
    const std::string name = quoted(file);
    const auto type = outputOf("soxi -t " + name + " 2>/dev/null");
    const auto encoding = outputOf("soxi -e " + name + " 2>/dev/null");
    const auto channels = outputOf("soxi -c " + name + " 2>/dev/null");
    const auto rate = outputOf("soxi -r " + name + " 2>/dev/null");
    const auto seconds = outputOf("soxi -D " + name + " 2>/dev/null");
    // stat writes to standard error.
    const auto stat = outputOf("sox " + name + " -n stat 2>&1");
    if (!type || !encoding || !channels || !rate || !seconds || !stat)
        return std::nullopt;
    SoxReading reading;
    reading.type = *type;
    reading.encoding = *encoding;
    reading.channels = std::atoi(channels->c_str());
    reading.sampleRate = std::atoi(rate->c_str());
    reading.seconds = std::strtod(seconds->c_str(), nullptr);
    // The label must match sox's spacing exactly. It includes "amplitude" because stat also prints
    // an RMS line for delta.
    const auto at = stat->find("RMS     amplitude:");
    if (at == std::string::npos)
        return std::nullopt;
    // strtod skips the blanks after the label and stops at the end of the number, so the lines
    // that follow do no harm.
    reading.rms = std::strtod(stat->c_str() + at + std::string("RMS     amplitude:").size(), nullptr);
    return reading;
}

} // namespace stochord::test
