#include "io/SystemReason.h"

#include <cstring>

namespace stochord {

std::string systemReason(int error)
{
    if (error == 0)
        return {};
    char buffer[256] = {};
    // The GNU strerror_r: it returns the text, which need not be in `buffer`.
    return ::strerror_r(error, buffer, sizeof buffer);
}

} // namespace stochord
