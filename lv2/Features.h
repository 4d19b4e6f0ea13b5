#pragma once

#include <lv2/core/lv2.h>

#include <cstring>

namespace stochord::lv2 {

// The data of the host's feature named by uri, or null when the host offers none.
inline const void* feature(const LV2_Feature* const* features, const char* uri)
{
    for (; features && *features; ++features) {
        if (std::strcmp((*features)->URI, uri) == 0)
            return (*features)->data;
    }
    return nullptr;
}

} // namespace stochord::lv2
