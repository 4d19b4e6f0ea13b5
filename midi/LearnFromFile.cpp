#include "midi/LearnFromFile.h"

#include "io/ReadFile.h"
#include "io/SystemReason.h"
#include "songfile/SongFileMessages.h"

#include <array>
#include <cerrno>

namespace stochord {
namespace {

// The reader's own words for the same bound.
constexpr std::string_view kMidiTooLargeMessage = "The MIDI file is larger than 64 MB";

// "File cannot be opened: No such file or directory".
std::string withReason(std::string_view headline, int error)
{
    std::string text(headline);
    if (const std::string reason = systemReason(error); !reason.empty())
        text += ": " + reason;
    return text;
}

LearnedSong refuse(std::string_view reason)
{
    LearnedSong song;
    song.reason = std::string(reason);
    return song;
}

} // namespace

LearnedSong learnSongFromStream(std::istream& in)
{
    std::string bytes;
    std::array<char, 64 * 1024> chunk{};
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
        const auto count = static_cast<std::size_t>(in.gcount());
        // Refused before the bytes past the bound are kept, so memory stays at the bound.
        if (bytes.size() + count > kMaxSmfBytes)
            return refuse(kMidiTooLargeMessage);
        bytes.append(chunk.data(), count);
    }
    if (in.bad())
        return refuse(kReadProblemMessage);
    return learnSongFromMidi(bytes);
}

std::string learnReport(const std::vector<std::string>& dropped)
{
    std::string text;
    const std::size_t shown = dropped.size() > kLearnReportLines ? kLearnReportLines - 1 : dropped.size();
    for (std::size_t i = 0; i < shown; ++i)
        text += (i ? "\n" : "") + dropped[i];
    if (shown < dropped.size())
        text += "\n... and " + std::to_string(dropped.size() - shown) + " more";
    return text;
}

LearnedSong learnSongFromFile(const std::filesystem::path& path)
{
    // Only plain files: a FIFO or a device would never end, or never begin.
    const BoundedRead read = readBoundedFile(path, {.regularFilesOnly = true, .maxBytes = kMaxSmfBytes});
    const int error = errno;
    switch (read.result) {
    case FileReadResult::Ok:
        return learnSongFromMidi(read.bytes);
    case FileReadResult::NotRegularFile:
        return refuse(std::string(kCannotOpenMessage) + ": it is not a regular file");
    case FileReadResult::TooLarge:
        return refuse(kMidiTooLargeMessage);
    case FileReadResult::CannotOpen:
        return refuse(withReason(kCannotOpenMessage, error));
    case FileReadResult::ReadError:
        break;
    }
    return refuse(withReason(kReadProblemMessage, error));
}

} // namespace stochord
