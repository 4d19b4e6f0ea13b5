#include "cli/TakeRead.h"

#include "cli/CommandSupport.h"

namespace stochord::cli {

std::optional<Take> takeFor(std::string_view command, const SongState& song, const TakeChoice& choice)
{
    TakeReadResult read = readTake(takeMidi(song, choice, command));
    if (!read.ok) {
        fail(command, 1, "the written take could not be read back: " + read.error);
        return std::nullopt;
    }
    read.take.number = static_cast<unsigned>(choice.take);
    read.take.draws = static_cast<std::uint32_t>(choice.draws);
    return std::move(read.take);
}

std::variant<SongAndTake, int> readSongAndTake(std::string_view command, const std::string& path,
                                               const TakeChoice& choice)
{
    auto read = readSongWithTracks(command, path);
    if (const int* status = std::get_if<int>(&read))
        return *status;
    SongState& song = std::get<SongState>(read);
    warnLeftOutTracks(command, path, song);
    auto take = takeFor(command, song, choice);
    if (!take)
        return 1;
    return SongAndTake{std::move(song), std::move(*take)};
}

} // namespace stochord::cli
