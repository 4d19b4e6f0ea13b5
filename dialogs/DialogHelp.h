#pragma once

namespace stochord {

class TWindow;

// The Help button of a track-editing dialog: asks for `topic` of
// "stochord.hlp" and, when help cannot be shown, says "Help File Not Found"
// in a box owned by the dialog.
void ShowHelpTopic(TWindow& dialog, int topic);

// Sent when a dialog with a Help button goes: the help engine may let go of
// the file. Its answer does not matter.
void ReleaseHelpFile(TWindow& dialog);

} // namespace stochord
