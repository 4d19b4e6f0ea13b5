#pragma once

#include "take/Take.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace stochord {

// Where Generate hands on each take it wrote and the play dialog its
// position, for whoever shows them (the main window owns one for its song
// view). One listener of each kind; calls come from the GUI thread.
class TakeFeed {
public:
    using TakeListener = std::function<void(std::shared_ptr<const Take>)>;
    using PlayheadListener = std::function<void(std::optional<std::uint32_t> tick)>;

    void setTakeListener(TakeListener listener) { takeListener_ = std::move(listener); }
    void setPlayheadListener(PlayheadListener listener) { playheadListener_ = std::move(listener); }

    // Numbers the take (1 = the first since start-up) and passes it on.
    void publishTake(Take take);
    void publishPlayhead(std::optional<std::uint32_t> tick);

    unsigned takesPublished() const { return takes_; }

private:
    TakeListener takeListener_;
    PlayheadListener playheadListener_;
    unsigned takes_ = 0;
};

} // namespace stochord
