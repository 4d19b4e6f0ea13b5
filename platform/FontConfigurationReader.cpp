#include "platform/FontConfigurationReader.h"

#include <dlfcn.h>

namespace stochord {

FontConfigurationReader::FontConfigurationReader()
{
    // Found among the libraries Qt brought in, so there is no build
    // dependency of our own; fontconfig makes the configuration current
    // atomically, so Qt reading it at the same time is safe.
    using FcInitFunction = int (*)();
    if (auto* fcInit = reinterpret_cast<FcInitFunction>(::dlsym(RTLD_DEFAULT, "FcInit")))
        thread_ = std::thread([fcInit] { static_cast<void>(fcInit()); });
}

FontConfigurationReader::~FontConfigurationReader()
{
    if (thread_.joinable())
        thread_.join();
}

} // namespace stochord
