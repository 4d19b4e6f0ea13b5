/*
 * Lets checkFuzzInput run the song file check on its bytes.
 */
#include "FuzzInputCheck.h"
#include "SongFileFuzzCheck.h"

namespace stochord::fuzz {

std::string checkFuzzInput(const std::uint8_t* data, std::size_t size)
{
    return checkSongFileBytes(data, size);
}

} // namespace stochord::fuzz
