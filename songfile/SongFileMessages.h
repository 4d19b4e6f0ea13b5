#pragma once

#include "songfile/SongFile.h"

#include <string_view>

namespace stochord {

// What the window layer and the command-line companion tell the user. The
// first three are the program's long-standing texts; keep them word for word.
inline constexpr std::string_view kCannotWriteMessage = "Cannot write to file";
inline constexpr std::string_view kCannotOpenMessage = "File cannot be opened";
inline constexpr std::string_view kReadProblemMessage = "Problem encountered while reading file";
inline constexpr std::string_view kNotAFileMessage = "File cannot be opened: it is not a regular file";
inline constexpr std::string_view kTooLargeMessage =
    "File cannot be opened: it is larger than any song file (64 MiB)";
inline constexpr std::string_view kWriteFailedMessage =
    "Problem encountered while writing file; the previous file is unchanged";

// Empty for Ok.
constexpr std::string_view songReadMessage(SongReadResult result)
{
    switch (result) {
    case SongReadResult::Ok:
        return {};
    case SongReadResult::CannotOpen:
        return kCannotOpenMessage;
    case SongReadResult::NotRegularFile:
        return kNotAFileMessage;
    case SongReadResult::TooLarge:
        return kTooLargeMessage;
    case SongReadResult::ReadError:
        return kReadProblemMessage;
    }
    return {};
}

// Empty for Ok.
constexpr std::string_view songWriteMessage(SongWriteResult result)
{
    switch (result) {
    case SongWriteResult::Ok:
        return {};
    case SongWriteResult::CannotCreate:
        return kCannotWriteMessage;
    case SongWriteResult::WriteFailed:
        return kWriteFailedMessage;
    }
    return {};
}

} // namespace stochord
