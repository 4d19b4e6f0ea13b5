#pragma once

#include <string>
#include <string_view>

namespace stochord {

// `path` with the extension of its last component replaced by `extension`
// (given with its dot, e.g. ".skd"), or `extension` appended when the last
// component has none. The last component is what follows the last '/', '\'
// or drive colon; its extension starts at its last '.', and dots at the start
// of a name (".hidden") belong to the name. Directory names keep their dots.
std::string ReplaceExtension(std::string_view path, std::string_view extension);

} // namespace stochord
