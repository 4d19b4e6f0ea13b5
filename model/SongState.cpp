/*
 * Holds the shared song, constructed on the first call of songState().
 */
#include "model/SongState.h"

namespace stochord {

SongState& songState()
{
    static SongState state;
    return state;
}

} // namespace stochord
