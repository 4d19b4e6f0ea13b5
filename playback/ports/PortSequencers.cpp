/*
 * Builds the sequencer for the target's API, handing over the destination and, for JACK, the play
 * options.
 */
#include "playback/ports/PortSequencers.h"

#include "playback/ports/AlsaMidiSequencer.h"
#include "playback/ports/JackMidiSequencer.h"

namespace stochord {

std::shared_ptr<Sequencer> makePortSequencer(const MidiPortTarget& target, const PortPlayOptions& play)
{
    if (target.api == MidiApi::Alsa)
        return std::make_shared<AlsaMidiSequencer>(AlsaMidiSequencer::Options{target.destination});
    JackMidiSequencer::Options options;
    options.connectTo = target.destination;
    options.followTransport = play.followTransport;
    // The JACK transport wins when both are asked for, so the sequencer is given at most one
    // outside time to follow.
    options.followLink = play.followLink && !play.followTransport;
    options.sendClock = play.sendClock;
    return std::make_shared<JackMidiSequencer>(std::move(options));
}

} // namespace stochord
