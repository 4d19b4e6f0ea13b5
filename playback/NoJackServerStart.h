#pragma once

#include <cstdlib>

namespace stochord {

// Where JACK is installed, libjack starts a server for any client that does
// not forbid it, FluidSynth's jack audio driver included: a server taking the
// sound card (and filling stderr) only because the driver fallback reached
// `jack`. Called at the top of main(), before any thread exists, so that
// changing the environment races with nothing. A value the user set stays.
inline void keepJackServersFromStarting()
{
    ::setenv("JACK_NO_START_SERVER", "1", 0);
}

} // namespace stochord
