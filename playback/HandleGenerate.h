#pragma once

#include "playback/Sequencer.h"

namespace stochord {

class TWindow;
struct SongState;

// Generate in the Track View (button 276): writes the song to a temporary
// MIDI file, plays it in the "Generate Song" dialog, offers to keep it and
// deletes it again. `trackView` owns the dialogs; the piece plays through a
// sequencer from `sequencers` (the silent one when it gives none). The song's
// tracks, mode and modified flag stay as they are; its random sequence moves on.
void HandleGenerate(TWindow* trackView, SongState& song, const SequencerFactory& sequencers);

inline constexpr const char* kNoTracksToPlay = "No Tracks to Play!";

} // namespace stochord
