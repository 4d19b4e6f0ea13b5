/*
 * Swaps a path's extension by cutting the text at the right dot and appending the new one.
 */
#include "io/ReplaceExtension.h"

namespace stochord {

std::string ReplaceExtension(std::string_view path, std::string_view extension)
{
    const std::size_t separator = path.find_last_of("/\\:");
    const std::size_t nameStart = separator == std::string_view::npos ? 0 : separator + 1;
    const std::size_t stemStart = path.find_first_not_of('.', nameStart);

    std::size_t end = path.size();
    if (stemStart != std::string_view::npos) {
        const std::size_t dot = path.rfind('.');
        // Only a dot after the stem's start counts: in "a.b/.hidden" the stem starts at 5 and the
        // last dot is at 4, so nothing is cut.
        if (dot != std::string_view::npos && dot > stemStart) {
            end = dot;
        }
    }

    std::string result;
    result.reserve(end + extension.size());
    result.append(path.substr(0, end));
    result.append(extension);
    return result;
}

} // namespace stochord
