#pragma once

#include <string>

namespace stochord {

// The system's own words for an errno value ("No such file or directory");
// empty for 0.
std::string systemReason(int error);

} // namespace stochord
