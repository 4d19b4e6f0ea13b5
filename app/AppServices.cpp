#include "app/AppServices.h"

#include "dialogs/TTrackViewDialog.h"
#include "model/SongState.h"
#include "playback/HandleGenerate.h"
#include "resources/CommandIds.h"

namespace stochord {

const AppServices& standardServices()
{
    static const AppServices services;
    return services;
}

void openTrackView(const AppServices& services, TWindow& mainWindow, TakeFeed* takes,
                   const TrackViewHistory& history)
{
    if (services.openTrackView) {
        // A copy: the opener may replace itself while it runs.
        const auto opener = services.openTrackView;
        opener(mainWindow);
        return;
    }
    TTrackViewDialog dialog(
        &mainWindow, DLG_TRACK_VIEW,
        [&services, takes](TWindow& trackView) {
            HandleGenerate(&trackView, songState(), services.sequencers, takes);
        },
        history);
    dialog.Execute(); // the result is not used
}

} // namespace stochord
