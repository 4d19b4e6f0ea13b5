#pragma once

namespace stochord {

// Where a FluidSynth player is, as read between two blocks of sound.
struct PlayerProgress {
    bool done = false; // FluidSynth's own end status, which comes seconds late
    int tick = 0;
    int totalTicks = 0; // 0 until the player has loaded the file
    int activeVoices = 0;
};

// Decides when a piece has been played to its end: every event of the file has
// been played and the last notes have died out, or have rung on past the tail
// limit after the last event.
class EndOfPiece {
public:
    explicit EndOfPiece(double tailLimitSeconds) : tailLimit_(tailLimitSeconds) {}

    void restart() { lastEventAt_ = -1.0; }

    // `now` is the position in the sound, in seconds, that `progress` was read at.
    bool reached(const PlayerProgress& progress, double now)
    {
        if (progress.done)
            return true;
        if (progress.totalTicks <= 0 || progress.tick < progress.totalTicks)
            return false;
        if (lastEventAt_ < 0.0)
            lastEventAt_ = now;
        return progress.activeVoices == 0 || now - lastEventAt_ >= tailLimit_;
    }

private:
    double tailLimit_;
    double lastEventAt_ = -1.0;
};

} // namespace stochord
