#pragma once

#include <filesystem>

namespace stochord {

class TWindow;

// The play step of Generate: runs the "Generate Song" dialog on the file,
// owned by `owner`, and returns when playing has ended or was stopped.
void PlayMidiFile(const std::filesystem::path& midiFile, TWindow* owner);

} // namespace stochord
