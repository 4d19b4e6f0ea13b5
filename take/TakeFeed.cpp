/*
 * Passes takes, playhead positions, seeks and mutes straight to whichever listener is set, within
 * the call itself; with none set, the call is dropped, though takes are still numbered and the
 * mute mask is still stored.
 */
#include "take/TakeFeed.h"

namespace stochord {

void TakeFeed::publishTake(Take take, const std::string& midi)
{
    take.number = ++takes_;
    // This listener must run first, because the take is moved away for the next one.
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

void TakeFeed::setTransport(SeekListener seek, MuteListener mute)
{
    // The stored mute mask is not sent to a new listener; it can be read from mutedChannels().
    seekListener_ = std::move(seek);
    muteListener_ = std::move(mute);
}

void TakeFeed::requestSeek(std::uint32_t tick)
{
    if (seekListener_)
        seekListener_(tick);
}

void TakeFeed::setMutedChannels(std::uint16_t channels)
{
    if (channels == muted_)
        return;
    muted_ = channels;
    if (muteListener_)
        muteListener_(channels);
}

} // namespace stochord
