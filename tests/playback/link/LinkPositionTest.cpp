// Where the take is on a Link session, from the session's beats: each story
// is a run of looks at the session, in order, with what they must give.
#include "playback/link/LinkPosition.h"

#include <gtest/gtest.h>

#include <vector>

namespace stochord {
namespace {

// One look at the session with the answer it must give. The quarters count from bar 1, so they are
// negative while the take still waits for it.
struct Step {
    LinkReading reading;
    bool rolling;
    double quarters;
};

struct Story {
    const char* name;
    double quantum;
    double beatAtJoin;
    std::vector<Step> steps;
};

// No peer shares start/stop: the timeline alone, asked about `beat` when the
// session is at `now`.
LinkReading timeline(double beat, double now)
{
    LinkReading r;
    r.beat = beat;
    r.beatNow = now;
    return r;
}

LinkReading timeline(double beat)
{
    return timeline(beat, beat);
}

// A start or stop shared by a peer. The beat it is due on is given apart from the beat asked about
// and may lie ahead of it: stopped(19.5, 20) is a stop not yet reached, and the take still rolls.
LinkReading session(bool playing, double beat, double startStopBeat)
{
    LinkReading r = timeline(beat);
    r.peerStartStop = true;
    r.playing = playing;
    r.startStopBeat = startStopBeat;
    return r;
}

LinkReading started(double beat, double startBeat)
{
    return session(true, beat, startBeat);
}

LinkReading stopped(double beat, double stopBeat)
{
    return session(false, beat, stopBeat);
}

const Story stories[] = {
    {"bar 1 is the bar line after the join",
     4,
     0.3,
     {{timeline(0.3), false, -3.7},
      {timeline(3.9), false, -0.1},
      {timeline(4), true, 0},
      {timeline(9.5), true, 5.5}}},
    {"joining on a bar line waits for the next", 4, 8, {{timeline(8), false, -4}, {timeline(12), true, 0}}},
    {"a bar of three quarters",
     3,
     1,
     {{timeline(2.9), false, -0.1}, {timeline(3), true, 0}, {timeline(7.5), true, 4.5}}},
    {"the phase jumping back on joining: bar 1 stays within a bar",
     4,
     0.5,
     {{timeline(-1.5), false, -1.5}, {timeline(0), true, 0}}},
    {"the phase jumping ahead on joining: the same bar line",
     4,
     0.5,
     {{timeline(2.5), false, -1.5}, {timeline(4), true, 0}}},
    {"asking about the past does not pull bar 1 into it",
     4,
     0.5,
     {{timeline(-10, 0.6), false, -14}, {timeline(4), true, 0}}},
    {"asking about the future does not end the wait for bar 1",
     4,
     0.5,
     {{timeline(6, 0.6), true, 2}, {timeline(-1.5), false, -1.5}, {timeline(0), true, 0}}},
    {"a peer's stop: not rolling, past any bar line",
     4,
     0.5,
     {{stopped(8, 6), false, 4}, {stopped(20, 6), false, 16}}},
    {"a stop seen before any start is not waited for", 4, 0.5, {{stopped(5, 6), false, 1}}},
    {"a start: bar 1 on the bar line at or after it; a stop where it is due; bar 1 again on starting again",
     4,
     0.5,
     {{stopped(10, 6), false, 6},
      {started(13.2, 13.2), false, -2.8},
      {started(16, 13.2), true, 0},
      {started(17, 13.2), true, 1},
      {stopped(19.5, 20), true, 3.5},
      {stopped(20, 20), false, 4},
      {stopped(21, 20), false, 5},
      {started(29, 29), false, -3},
      {started(33, 29), true, 1}}},
    {"a start a hair after a bar line keeps that bar line",
     4,
     0.5,
     {{stopped(18, 6), false, 14}, {started(20.5, 20.0004), true, 0.5}}},
    {"a start from before the join waits for the join's bar line",
     4,
     0.5,
     {{started(1, -100), false, -3}, {started(4, -100), true, 0}}},
};

TEST(LinkPosition, Stories_GiveBar1OnTheSessionsBarLines_AndFollowAPeersStartStop)
{
    for (const Story& story : stories) {
        // One position serves all steps of a story, since an answer can depend on the looks before
        // it; each story begins with a new one.
        LinkPosition position(story.quantum, story.beatAtJoin);
        int n = 0;
        for (const Step& step : story.steps) {
            ++n;
            const TransportPosition p = position.at(step.reading);
            EXPECT_EQ(p.rolling, step.rolling) << story.name << ", step " << n;
            // Beats such as 13.2 have no exact binary form, so the difference from a bar line is
            // compared with a tolerance.
            EXPECT_NEAR(p.quarters, step.quarters, 1e-9) << story.name << ", step " << n;
        }
    }
}

} // namespace
} // namespace stochord
