#include "cli/TakeRead.h"

#include "cli/CommandSupport.h"

namespace stochord::cli {

std::optional<Take> takeFor(std::string_view command, const SongState& song, const TakeChoice& choice)
{
    TakeReadResult read = readTake(takeMidi(song, choice));
    if (!read.ok) {
        fail(command, 1, "the written take could not be read back: " + read.error);
        return std::nullopt;
    }
    read.take.number = static_cast<unsigned>(choice.take);
    read.take.draws = static_cast<std::uint32_t>(choice.draws);
    return std::move(read.take);
}

} // namespace stochord::cli
