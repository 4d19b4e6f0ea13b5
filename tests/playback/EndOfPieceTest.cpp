/*
 * Feeds hand-made progress readings and clock times in seconds to the end-of-piece decision, so no
 * synthesizer runs and nothing waits. A piece counts as ended when the player reports done, or
 * when the last tick is reached and either no voice sounds or the tail limit has run out.
 */
#include "playback/EndOfPiece.h"

#include <gtest/gtest.h>

namespace stochord {
namespace {

struct EndCase {
    const char* what;
    PlayerProgress progress;
    bool ended;
};

TEST(EndOfPiece, DecidesFromTicksVoicesAndStatus)
{
    const EndCase cases[] = {
        {"file not loaded yet", {false, 0, 0, 0}, false},
        {"events still to play", {false, 479, 480, 0}, false},
        {"last event played, voices silent", {false, 480, 480, 0}, true},
        {"past the last event, voices silent", {false, 530, 480, 0}, true},
        {"last event played, notes ringing", {false, 480, 480, 3}, false},
        {"FluidSynth says done", {true, 0, 0, 2}, true},
    };
    for (const auto& c : cases) {
        // A new object for each case, because reached() remembers when it first saw the last
        // event.
        EndOfPiece end(0.3);
        EXPECT_EQ(end.reached(c.progress, 10.0), c.ended) << c.what;
    }
}

TEST(EndOfPiece, RingingNotes_EndThePieceAtTheTailLimitAfterTheLastEvent)
{
    EndOfPiece end(0.25);
    const PlayerProgress ringing{false, 480, 480, 2};

    EXPECT_FALSE(end.reached(ringing, 2.0));
    EXPECT_FALSE(end.reached(ringing, 2.24));
    EXPECT_TRUE(end.reached(ringing, 2.25));
}

TEST(EndOfPiece, Restart_ForgetsWhenTheLastEventWasReached)
{
    EndOfPiece end(0.25);
    const PlayerProgress ringing{false, 480, 480, 2};
    EXPECT_FALSE(end.reached(ringing, 2.0));

    end.restart();

    // Without the restart, 5.0 would be 3 s past the first sighting at 2.0 and already over the
    // 0.25 s limit.
    EXPECT_FALSE(end.reached(ringing, 5.0));
    EXPECT_TRUE(end.reached(ringing, 5.25));
}

} // namespace
} // namespace stochord
