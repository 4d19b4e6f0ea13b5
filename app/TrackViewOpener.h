#pragma once

#include <functional>

namespace stochord {

class TWindow;

// How the Edit commands open the Track View (dialog 401) modally over the
// main window. Tests install their own opener to see when it opens.
using TrackViewOpener = std::function<void(TWindow& parent)>;

// An empty opener restores the standard one.
void setTrackViewOpener(TrackViewOpener opener);
void openTrackView(TWindow& parent);

} // namespace stochord
