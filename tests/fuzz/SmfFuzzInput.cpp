/*
 * Lets checkFuzzInput run the Standard MIDI File check on its bytes.
 */
#include "FuzzInputCheck.h"
#include "SmfFuzzCheck.h"

namespace stochord::fuzz {

std::string checkFuzzInput(const std::uint8_t* data, std::size_t size)
{
    return checkSmfBytes(data, size);
}

} // namespace stochord::fuzz
