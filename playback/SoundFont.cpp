#include "playback/SoundFont.h"

#include <cstdlib>
#include <system_error>

namespace stochord {

std::filesystem::path chooseSoundFont(const std::filesystem::path& chosen)
{
    if (!chosen.empty())
        return chosen;
    if (const char* named = std::getenv(kSoundFontVariable); named && *named)
        return named;
    return kDefaultSoundFont;
}

std::string soundFontProblem(const std::filesystem::path& soundFont)
{
    std::error_code error;
    if (std::filesystem::is_regular_file(soundFont, error))
        return {};
    return "SoundFont " + soundFont.string() + " not found.";
}

} // namespace stochord
