#pragma once

#include "generator/KeptTracks.h"
#include "take/Take.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace stochord {

// Where Generate hands on each take it wrote and the play dialog its
// position, for whoever shows them (the main window owns one for its song
// view); and the way back: the view asks the piece playing to move
// (requestSeek) and names the channels to keep silent (setMutedChannels),
// which the play dialog passes to its sequencer while it plays. One listener
// of each kind; calls come from the GUI thread.
class TakeFeed {
public:
    using TakeListener = std::function<void(std::shared_ptr<const Take>)>;
    using PlayheadListener = std::function<void(std::optional<std::uint32_t> tick)>;
    // Gets each take with the bytes of its MIDI file, before the take listener.
    using MidiListener = std::function<void(const Take&, const std::string& midi)>;
    // Asked by Generate, before it draws, which tracks to write as an earlier take wrote them.
    using KeepProvider = std::function<KeptTracks()>;

    void setTakeListener(TakeListener listener) { takeListener_ = std::move(listener); }
    void setPlayheadListener(PlayheadListener listener) { playheadListener_ = std::move(listener); }
    void setMidiListener(MidiListener listener) { midiListener_ = std::move(listener); }
    void setKeepProvider(KeepProvider provider) { keepProvider_ = std::move(provider); }

    // Numbers the take (1 = the first since start-up) and passes it on.
    void publishTake(Take take, const std::string& midi = {});
    // The tracks the next Generate keeps; none without a provider.
    KeptTracks keptTracks() const { return keepProvider_ ? keepProvider_() : KeptTracks(); }
    void publishPlayhead(std::optional<std::uint32_t> tick);

    unsigned takesPublished() const { return takes_; }

    // The play dialog's side, while a piece plays; empty listeners when none does.
    using SeekListener = std::function<void(std::uint32_t tick)>;
    using MuteListener = std::function<void(std::uint16_t channels)>;
    void setTransport(SeekListener seek, MuteListener mute);
    bool playing() const { return static_cast<bool>(seekListener_); }

    // Moves the piece playing to `tick`; nothing when none plays.
    void requestSeek(std::uint32_t tick);
    // Channels 0..15 (bit n: channel n as on the wire) that play silent, in
    // this piece and the next ones, until changed.
    void setMutedChannels(std::uint16_t channels);
    std::uint16_t mutedChannels() const { return muted_; }

private:
    TakeListener takeListener_;
    PlayheadListener playheadListener_;
    MidiListener midiListener_;
    KeepProvider keepProvider_;
    unsigned takes_ = 0;
    SeekListener seekListener_;
    MuteListener muteListener_;
    std::uint16_t muted_ = 0;
};

} // namespace stochord
