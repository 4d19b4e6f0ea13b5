#include "cli/TakeChoice.h"

#include "generator/DiscardingBuffer.h"
#include "generator/SongWriter.h"

#include <ostream>
#include <sstream>

namespace stochord::cli {

RandomSource randomForTake(const SongState& song, const TakeChoice& choice)
{
    RandomSource random;
    random.Skip(static_cast<std::uint32_t>(choice.draws));
    for (unsigned long t = 1; t < choice.take; ++t) {
        random.Next(); // the temporary file's name
        DiscardingBuffer nothing;
        std::ostream out(&nothing);
        writeSongMidi(song, random, out);
    }
    random.Next(); // this take's temporary file's name
    return random;
}

bool writeTakeMidi(const SongState& song, const TakeChoice& choice, std::ostream& out)
{
    RandomSource random = randomForTake(song, choice);
    return writeSongMidi(song, random, out, &choice.kept);
}

std::string takeMidi(const SongState& song, const TakeChoice& choice)
{
    std::ostringstream out;
    writeTakeMidi(song, choice, out);
    return std::move(out).str();
}

} // namespace stochord::cli
