#pragma once

#include <string_view>

namespace stochord {

// The help file every help request names, and the topics of the main window.
inline constexpr std::string_view kHelpFileName = "stochord.hlp";
inline constexpr int kHelpIndexTopic = 868;

} // namespace stochord
