#pragma once

namespace stochord::test {

// Registers the program's pictures with Qt. They are compiled into the static
// window library, whose resource initialiser the linker drops unless it is
// called. Safe to call more than once.
void loadPictures();

} // namespace stochord::test
