#pragma once

namespace stochord {

// FluidSynth, as Debian builds it, loads a SoundFont's samples in an OpenMP
// parallel region; the runtime then keeps a thread on every core busy-waiting
// for more work, about a third of a CPU-second per start, for nothing. The
// runtime reads OMP_NUM_THREADS and OMP_WAIT_POLICY only when it is loaded,
// and in the desktop program Qt has loaded it before main() (its hashing
// library uses OpenMP), so the environment is no way to say it here. Called
// on the thread that is about to load a SoundFont, this gives that thread's
// parallel regions one thread — no pool is started, nothing spins. Where the
// user has set OMP_NUM_THREADS, or FluidSynth has no OpenMP, it does nothing.
// Says whether it set the number.
bool useOneOpenMpThreadOnThisThread();

} // namespace stochord
