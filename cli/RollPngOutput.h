#pragma once

#include <string>
#include <string_view>

namespace stochord::cli {

// The roll's SVG as PNG bytes; 0, or the exit status after saying why not.
int rollPng(std::string_view command, std::string_view svg, std::string& png);

} // namespace stochord::cli
