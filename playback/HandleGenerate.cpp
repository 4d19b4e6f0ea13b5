#include "playback/HandleGenerate.h"

#include "dialogs/GenerateHook.h"
#include "generator/SongGenerator.h"
#include "model/SongState.h"
#include "platform/MessageBox.h"
#include "playback/GenerateWindowSteps.h"

namespace stochord {

void HandleGenerate(TWindow* trackView, SongState& song)
{
    if (song.tracks.empty()) {
        MessageBox(trackView, kNoTracksToPlay, "Generate Song", MbIcon::Stop);
        return;
    }
    GenerateWindowSteps steps(trackView);
    steps.RecordTakes(song.random.draws());
    SongGenerator generator(song, steps);
    generator.run();
}

void installGenerateHandler()
{
    setGenerateHandler([](TWindow& trackView) { HandleGenerate(&trackView, songState()); });
}

} // namespace stochord
