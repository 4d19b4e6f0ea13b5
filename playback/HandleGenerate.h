#pragma once

namespace stochord {

class TWindow;
struct SongState;

// Generate in the Track View (button 276): writes the song to a temporary
// MIDI file, plays it in the "Generate Song" dialog, offers to keep it and
// deletes it again. `trackView` owns the dialogs. The song's tracks, mode and
// modified flag stay as they are; its random sequence moves on.
void HandleGenerate(TWindow* trackView, SongState& song);

// Makes the Track View's Generate button run HandleGenerate on the program's
// song (songState()). The desktop program calls it once at start-up.
void installGenerateHandler();

inline constexpr const char* kNoTracksToPlay = "No Tracks to Play!";

} // namespace stochord
