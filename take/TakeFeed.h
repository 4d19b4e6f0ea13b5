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
// view). One listener of each kind; calls come from the GUI thread.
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

private:
    TakeListener takeListener_;
    PlayheadListener playheadListener_;
    MidiListener midiListener_;
    KeepProvider keepProvider_;
    unsigned takes_ = 0;
};

} // namespace stochord
