/*
 * Runs one Generate: refuses an empty song with a message box, otherwise lets the generator work
 * through the window steps. The draw count is taken before run(), because generating moves the
 * random sequence on.
 */
#include "playback/HandleGenerate.h"

#include "generator/SongGenerator.h"
#include "model/SongState.h"
#include "platform/MessageBox.h"
#include "playback/GenerateWindowSteps.h"
#include "take/TakeFeed.h"

namespace stochord {

void HandleGenerate(TWindow* trackView, SongState& song, const SequencerFactory& sequencers, TakeFeed* takes)
{
    if (song.tracks.empty()) {
        MessageBox(trackView, kNoTracksToPlay, "Generate Song", MbIcon::Stop);
        return;
    }
    GenerateWindowSteps steps(trackView, sequencers);
    steps.RecordTakes(takes, song.random.draws());
    // Asked before the draws: a kept track whose settings changed is released first.
    const KeptTracks kept = takes != nullptr ? takes->keptTracks() : KeptTracks();
    SongGenerator generator(song, steps);
    // Passed by address, so `kept` has to outlive run().
    generator.setKeptTracks(&kept);
    generator.run();
}

} // namespace stochord
