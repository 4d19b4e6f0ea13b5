#include "take/Take.h"

namespace stochord {

TakeReadResult readTake(std::string_view)
{
    return {false, "not yet", {}};
}

} // namespace stochord
