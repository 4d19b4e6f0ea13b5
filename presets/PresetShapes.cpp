/*
 * Finds a shape by its exact, case-sensitive name and lists the names, both by walking
 * kPresetShapes, so a new row there needs no change here.
 */
#include "presets/PresetShapes.h"

namespace stochord {

const PresetShape* presetShapeNamed(std::string_view name)
{
    for (const PresetShape& shape : kPresetShapes) {
        if (shape.name == name)
            return &shape;
    }
    return nullptr;
}

std::string presetShapeNames()
{
    std::string names;
    for (const PresetShape& shape : kPresetShapes) {
        if (!names.empty())
            names += ", ";
        names += shape.name;
    }
    return names;
}

} // namespace stochord
