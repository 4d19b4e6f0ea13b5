#include "midi/LearnFromFile.h"

#include "io/FileMessages.h"
#include "io/ReadFile.h"
#include "io/RemoveOnSignal.h"
#include "io/SystemReason.h"
#include "io/TempMidiFile.h"
#include "io/WriteAll.h"
#include "midi/SmfReader.h"
#include "midi/StreamLearner.h"

#include <array>
#include <cerrno>
#include <optional>
#include <unistd.h>

namespace stochord {
namespace {

// The reader's own words for the same bound.
constexpr std::string_view kMidiTooLargeMessage = "The MIDI file is larger than 64 MB";
constexpr std::string_view kNoRoomMessage = "Cannot make room for the MIDI file in the temporary folder";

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

LearnedSong learnFromDescriptor(int fd, std::uint64_t size)
{
    SmfInput input(fd, size);
    LearnedSong song = learnSongFromInput(input);
    if (!song.ok && input.readError() != 0)
        return refuse(withReason(kReadProblemMessage, input.readError()));
    return song;
}

} // namespace

// A stream cannot be read twice, and the learner reads each track more than
// once: it is copied to a private scratch file first, which goes with the
// process should a signal end it.
LearnedSong learnSongFromStream(std::istream& in)
{
    std::optional<TerminatingSignalsHeld> held(std::in_place);
    TempMidiFile::Created created = TempMidiFile::create(TempMidiFile::defaultDirectory(), 0);
    if (!created.file)
        return refuse(std::string(kNoRoomMessage) + ": " + created.error);
    TempMidiFile& scratch = *created.file;
    const std::string scratchName = scratch.path().string();
    RemoveOnSignal watch(scratchName);
    held.reset();

    std::uint64_t size = 0;
    std::array<char, 64 * 1024> chunk{};
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
        const auto count = static_cast<std::size_t>(in.gcount());
        // Refused before the bytes past the bound are kept, so the scratch file stays at the bound.
        if (size + count > kMaxSmfBytes)
            return refuse(kMidiTooLargeMessage);
        if (!writeAll(scratch.fd(), std::string_view(chunk.data(), count)))
            return refuse(withReason(kNoRoomMessage, errno));
        size += count;
    }
    if (in.bad())
        return refuse(kReadProblemMessage);
    return learnFromDescriptor(scratch.fd(), size);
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
    const OpenedForReading opened =
        openForReading(path, {.regularFilesOnly = true, .maxBytes = kMaxSmfBytes});
    const int error = errno;
    switch (opened.result) {
    case FileReadResult::Ok:
        return learnFromDescriptor(opened.fd.get(), opened.size);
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
