#pragma once

#include "playback/Sequencer.h"
#include "playback/ports/MidiDestination.h"

#include <memory>

namespace stochord {

// How a take is played to a port beyond the port itself; JACK's only.
struct PortPlayOptions {
    bool followTransport = false; // the JACK transport's time instead of the take's own
    bool followLink = false;      // the Link session's instead
    bool sendClock = false;       // MIDI clock beside the take
};

// The sequencer that plays to `target`: our own port "Stochord" on its API,
// connected to the destination when it names one. The options are for JACK:
// on ALSA they are left out.
std::shared_ptr<Sequencer> makePortSequencer(const MidiPortTarget& target, const PortPlayOptions& play = {});

} // namespace stochord
