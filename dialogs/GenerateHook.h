#pragma once

#include <functional>

namespace stochord {

class TWindow;

// What the Track View's Generate button does: generate the song, play it and
// offer to export it, with the Track View as owner of everything shown. The
// playback part installs it; until then Generate does nothing.
using GenerateHandler = std::function<void(TWindow& trackView)>;

// An empty handler restores the default, which does nothing.
void setGenerateHandler(GenerateHandler handler);
void runGenerate(TWindow& trackView);

} // namespace stochord
