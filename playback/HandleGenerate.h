#pragma once

#include "playback/Sequencer.h"

namespace stochord {

class TakeFeed;
class TWindow;
struct SongState;

// Generate in the Track View (button 276): writes the song to a temporary
// MIDI file, plays it in the "Generate Song" dialog, offers to keep it and
// deletes it again. `trackView` owns the dialogs; the piece plays through a
// sequencer from `sequencers` (the silent one when it gives none). The song's
// tracks, mode and modified flag stay as they are; its random sequence moves on.
// The take written and the playing position go to `takes` when there is one.
void HandleGenerate(TWindow* trackView, SongState& song, const SequencerFactory& sequencers,
                    TakeFeed* takes = nullptr);

inline constexpr const char* kNoTracksToPlay = "No Tracks to Play!";

} // namespace stochord
