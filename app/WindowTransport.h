#pragma once

#include "io/TempMidiFile.h"
#include "playback/Sequencer.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace stochord {

class TakeFeed;

// Plays a take in the main window, with no dialog: the take's bytes go to a
// temporary file of their own, a sequencer from the factory plays it, and
// the position, seeks and mutes pass through the feed as the play dialog's do.
// One piece at a time; every call comes from the GUI thread.
class WindowTransport {
public:
    // `ended` hears of each piece that stopped by itself: played to its end
    // (empty text) or cut short (why, in one line).
    WindowTransport(TakeFeed& feed, SequencerFactory sequencers, std::function<void(std::string)> ended);
    ~WindowTransport();
    WindowTransport(const WindowTransport&) = delete;
    WindowTransport& operator=(const WindowTransport&) = delete;

    // Plays `midi` (take `number`) from `fromTick`. Without sound the result
    // says why, and nothing plays.
    SequencerResult Play(const std::string& midi, unsigned number, std::uint32_t fromTick = 0);
    // Silences at once; the position it had stays readable in LastTick().
    void Stop();
    bool IsPlaying() const { return sequencer_ != nullptr; }
    // Where the last piece was when it stopped, or where it plays now.
    std::optional<std::uint32_t> LastTick() const { return lastTick_; }

    static constexpr int kPlayheadIntervalMs = 30;

private:
    void report();
    void pieceEnded(unsigned run);
    void release();

    TakeFeed& feed_;
    SequencerFactory sequencers_;
    std::function<void(std::string)> ended_;
    std::shared_ptr<Sequencer> sequencer_;
    std::optional<TempMidiFile> file_;
    std::optional<std::uint32_t> lastTick_;
    // Tells a completion notice of an earlier piece from the one of this one.
    unsigned run_ = 0;
    QObject context_;
    QTimer timer_;
};

} // namespace stochord
