#pragma once

#include <set>
#include <string>

namespace stochord {

// The synthesizer's client name on JACK (FluidSynth's "audio.jack.id").
inline constexpr const char* kSynthJackName = "Stochord";

// Set to 0 to leave the synthesizer's JACK outputs unconnected, for the user
// to connect them where they want.
inline constexpr const char* kJackAutoconnectVariable = "STOCHORD_JACK_AUTOCONNECT";

// False only when the user set STOCHORD_JACK_AUTOCONNECT to 0 (or "no", "off").
bool jackAutoconnectWanted();

// The audio output ports on the default JACK server now; empty when no
// server runs or JACK is not built in. Never starts a server.
std::set<std::string> jackAudioOutputs();

// After the jack driver opened: among the audio outputs that were not there
// `before` and belong to the synthesizer's client (renamed "Stochord-01" and
// so on when the name was taken), is any connected? Empty when one is; else
// one line saying that nothing will be heard and why.
std::string jackSynthUnheardReason(const std::set<std::string>& before);

} // namespace stochord
