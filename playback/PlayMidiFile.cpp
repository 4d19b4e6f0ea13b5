/*
 * Runs a play dialog that lives only for this call and ignores its result.
 */
#include "playback/PlayMidiFile.h"

#include "playback/TPlayDialog.h"

namespace stochord {

void PlayMidiFile(const std::filesystem::path& midiFile, TWindow* owner)
{
    TPlayDialog dialog(owner, midiFile);
    static_cast<void>(dialog.Execute());
}

} // namespace stochord
