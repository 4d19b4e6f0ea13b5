/*
 * Turns the results of reading and writing song files into the words shown to the user. The
 * headline depends on the result alone, while the reason may also need the system's error number.
 * songReadMessage joins the two on one line; failureText takes them ready-made and puts the file's
 * name between them.
 */
#include "songfile/SongFileMessages.h"

#include "io/SystemReason.h"

namespace stochord {

std::string_view songReadHeadline(SongReadResult result)
{
    switch (result) {
    case SongReadResult::Ok:
        return {};
    case SongReadResult::CannotOpen:
    case SongReadResult::NotRegularFile:
    case SongReadResult::TooLarge:
        return kCannotOpenMessage;
    case SongReadResult::ReadError:
        return kReadProblemMessage;
    }
    return {};
}

std::string songReadReason(SongReadResult result, int error)
{
    switch (result) {
    case SongReadResult::Ok:
        return {};
    case SongReadResult::NotRegularFile:
        return "it is not a regular file";
    case SongReadResult::TooLarge:
        return "it is larger than any song file (64 MiB)";
    case SongReadResult::CannotOpen:
    case SongReadResult::ReadError:
        // Only these two results use `error`; the refusals above have fixed words, whatever number
        // is passed.
        break;
    }
    return systemReason(error);
}

std::string songReadMessage(SongReadResult result, int error)
{
    std::string message(songReadHeadline(result));
    // For Ok both the headline and the reason are empty, so the message is empty too, with no
    // stray colon.
    if (const std::string reason = songReadReason(result, error); !reason.empty())
        message += ": " + reason;
    return message;
}

std::string_view songWriteHeadline(SongWriteResult result)
{
    switch (result) {
    case SongWriteResult::Ok:
        return {};
    case SongWriteResult::CannotCreate:
        return kCannotWriteMessage;
    case SongWriteResult::WriteFailed:
        return kWriteProblemMessage;
    }
    return {};
}

std::string failureText(std::string_view headline, const std::string& file, const std::string& reason)
{
    std::string text(headline);
    text += "\n" + file;
    if (!reason.empty())
        text += ": " + reason;
    return text;
}

} // namespace stochord
