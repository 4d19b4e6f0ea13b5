// The take's command line as a shell reads it: every word comes back whole,
// whatever the song's path holds.
#include "take/TakeCommandLine.h"

#include "tests/support/core/FileBytes.h"
#include "tests/support/core/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>

namespace stochord {
namespace {

// The words `line` gives a program named stochord-cli when `sh -c` runs it.
std::vector<std::string> wordsThroughTheShell(const std::string& line)
{
    const test::ScratchDirectory dir;
    const auto echo = dir / "stochord-cli";
    test::writeBytes(echo, "#!/bin/sh\nprintf '%s\\0' \"$@\"\n");
    ::chmod(echo.c_str(), 0755);
    test::writeBytes(dir / "line", line);
    // The outer shell that popen starts hands the line over as the quoted result of cat, so it is
    // parsed once, by the inner sh. Pasted straight into this string, the line would have its
    // quotes read twice. The scratch directory comes first in PATH so that its stochord-cli is the
    // one found.
    const std::string command =
        "PATH='" + dir.path().string() + "':\"$PATH\" sh -c \"$(cat '" + (dir / "line").string() + "')\"";
    std::FILE* out = ::popen(command.c_str(), "r");
    EXPECT_NE(out, nullptr);
    std::string bytes;
    char chunk[4096];
    for (std::size_t n; out && (n = std::fread(chunk, 1, sizeof chunk, out)) > 0;)
        bytes.append(chunk, n);
    if (out) {
        EXPECT_EQ(::pclose(out), 0) << line;
    }
    std::vector<std::string> words;
    // A word ends at its NUL, so an empty argument comes back as an empty string instead of
    // vanishing.
    for (std::size_t start = 0, end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1)
        words.push_back(bytes.substr(start, end - start));
    return words;
}

TEST(TakeCommandLine, TheSongsPathComesBackWholeThroughTheShell_WhateverItHolds)
{
    TakeRecord record;
    record.number = 3;
    record.draws = 12;
    // Tracks count from 0 here and from 1 on the command line: track 1 kept from take 2 reads
    // 2=take-2.mid.
    record.kept = {{.track = 1, .fromTake = 2}};
    const std::string paths[] = {
        "song.skd",
        "it's a song.skd",
        "/home/me/''double'' quotes.skd",
        "$HOME `date` $(id) \"x\".skd",
        "tab\tand\nnewline.skd",
        "back\\slash; & | > < * ? [a] ~ #.skd",
        "'",
        "-starts-with-a-dash.skd",
    };
    for (const std::string& path : paths) {
        const std::string line = takeCommandLine(record, path);
        EXPECT_EQ(wordsThroughTheShell(line),
                  (std::vector<std::string>{"generate", path, "-o", "take-3.mid", "--draws", "12", "--keep",
                                            "2=take-2.mid"}))
            << line;
    }
}

} // namespace
} // namespace stochord
