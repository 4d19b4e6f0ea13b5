#include "take/TakeFeed.h"

namespace stochord {

void TakeFeed::publishTake(Take take, const std::string& midi)
{
    take.number = ++takes_;
    if (midiListener_)
        midiListener_(take, midi);
    if (takeListener_)
        takeListener_(std::make_shared<const Take>(std::move(take)));
}

void TakeFeed::publishPlayhead(std::optional<std::uint32_t> tick)
{
    if (playheadListener_)
        playheadListener_(tick);
}

} // namespace stochord
