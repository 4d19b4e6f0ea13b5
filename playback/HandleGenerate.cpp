#include "playback/HandleGenerate.h"

#include "generator/SongGenerator.h"
#include "model/SongState.h"
#include "platform/MessageBox.h"
#include "playback/GenerateWindowSteps.h"

namespace stochord {

void HandleGenerate(TWindow* trackView, SongState& song, const SequencerFactory& sequencers)
{
    if (song.tracks.empty()) {
        MessageBox(trackView, kNoTracksToPlay, "Generate Song", MbIcon::Stop);
        return;
    }
    GenerateWindowSteps steps(trackView, sequencers);
    SongGenerator generator(song, steps);
    generator.run();
}

} // namespace stochord
