#pragma once

#include "playback/Sequencer.h"
#include "playback/ports/PortSequencers.h"

#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace stochord::cli {

// The sequencer that plays to the destination `words` names (as `ports`
// lists it: the whole line, or a part after "API:" that only one has); when
// none or several match, prints a usage line naming what is there and gives
// status 2. Following the transport or sending the clock needs a JACK
// destination: an ALSA one is a usage error too.
std::variant<std::shared_ptr<Sequencer>, int>
portSequencer(std::string_view command, const std::string& words, const PortPlayOptions& play = {});

} // namespace stochord::cli
