#include "take/TakeFeed.h"

namespace stochord {

void TakeFeed::publishTake(Take take)
{
    take.number = ++takes_;
    if (takeListener_)
        takeListener_(std::make_shared<const Take>(std::move(take)));
}

void TakeFeed::publishPlayhead(std::optional<std::uint32_t> tick)
{
    if (playheadListener_)
        playheadListener_(tick);
}

} // namespace stochord
