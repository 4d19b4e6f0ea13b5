#pragma once

#include "playback/Sequencer.h"
#include "playback/ports/MidiDestination.h"

#include <memory>

namespace stochord {

// The sequencer that plays to `target`: our own port "Stochord" on its API,
// connected to the destination when it names one.
std::shared_ptr<Sequencer> makePortSequencer(const MidiPortTarget& target);

} // namespace stochord
