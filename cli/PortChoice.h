#pragma once

#include "playback/Sequencer.h"

#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace stochord::cli {

// The sequencer that plays to the destination `words` names (as `ports`
// lists it: the whole line, or a part after "API:" that only one has); when
// none or several match, prints a usage line naming what is there and gives
// status 2.
std::variant<std::shared_ptr<Sequencer>, int> portSequencer(std::string_view command,
                                                            const std::string& words);

} // namespace stochord::cli
