#pragma once

#include <string>

namespace stochord {

// What the song view says while the song has no tracks: the menu items and
// the Track View's button that add one, in the words they stand in
// ("No tracks. Edit, Random Probabilities... or Conditional Probabilities...,
// then Add.").
std::string emptySongHint();

} // namespace stochord
