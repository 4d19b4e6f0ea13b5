#pragma once

#include <string>
#include <string_view>

namespace stochord::cli {

// stochord-cli links neither the synthesizer nor the picture libraries, so
// that every command starts at once. What needs them is done by
// stochord-cli-full: the same program with everything built in, found beside
// stochord-cli in the build tree and in libexec/stochord when installed,
// never through PATH.
inline constexpr const char* kFullProgramName = "stochord-cli-full";

// The summaries of the commands that run in the full program, shared by the
// full program's own commands and stochord-cli's list of them.
inline constexpr const char* kRenderSummary = "Render a take of the song to a WAV, FLAC or Ogg Vorbis file";
inline constexpr const char* kPlaySummary =
    "Play a take of the song through the sound output, as Generate does, to its end";
inline constexpr const char* kPortsSummary =
    "List the MIDI destinations a take can be played to, one a line as API:NAME";

// Replaces this process by the full program with this process's own words, so
// that the process id, the standard streams (unread), signals and the exit
// status stay as one program would have them. Returns only on failure, with
// the exit status after saying why.
int runInFullProgram(std::string_view command);

// The full program's hidden command that turns an SVG on standard input into
// PNG bytes on standard output.
inline constexpr const char* kPngFromSvgCommand = "png-from-svg";

// `svg` as PNG bytes through that command; 0, or the exit status after saying why not.
int pngThroughFullProgram(std::string_view command, std::string_view svg, std::string& png);

} // namespace stochord::cli
