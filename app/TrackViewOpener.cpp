#include "app/TrackViewOpener.h"

#include "dialogs/TTrackViewDialog.h"
#include "resources/CommandIds.h"

namespace stochord {

namespace {

void runTrackView(TWindow& parent)
{
    TTrackViewDialog dialog(&parent, DLG_TRACK_VIEW);
    dialog.Execute(); // the result is not used
}

TrackViewOpener& installedOpener()
{
    static TrackViewOpener opener = runTrackView;
    return opener;
}

} // namespace

void setTrackViewOpener(TrackViewOpener opener)
{
    installedOpener() = opener ? std::move(opener) : TrackViewOpener(runTrackView);
}

void openTrackView(TWindow& parent)
{
    // A copy: the opener may replace itself while it runs.
    TrackViewOpener opener = installedOpener();
    opener(parent);
}

} // namespace stochord
