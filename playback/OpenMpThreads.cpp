#include "playback/OpenMpThreads.h"

#include <cstdlib>

#include <dlfcn.h>

namespace stochord {

bool useOneOpenMpThreadOnThisThread()
{
    if (std::getenv("OMP_NUM_THREADS") != nullptr)
        return false;
    // Looked up rather than linked: the runtime is there only when FluidSynth
    // (or another library) brought it.
    using SetNumThreads = void (*)(int);
    auto set = reinterpret_cast<SetNumThreads>(::dlsym(RTLD_DEFAULT, "omp_set_num_threads"));
    if (set == nullptr)
        return false;
    set(1);
    return true;
}

} // namespace stochord
