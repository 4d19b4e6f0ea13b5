#pragma once

#include "presets/DistributionPreset.h"

#include <string>
#include <string_view>

namespace stochord {

// One preset shape: everything the dialogs, their templates and the
// command-line companion know of it.
struct PresetShape {
    // The control number of its bitmap button in both dialogs; the button shows
    // bitmaps 1000 + id and, pressed, 3000 + id (resources/bitmaps, drawn by
    // resources/tools/make_pictures.py).
    int id;
    // The word that names it on the command line.
    std::string_view name;
    // The button's text, with its mnemonic.
    std::string_view caption;
    // The label under the button.
    std::string_view label;
    void (DistributionPreset::*apply)();
};

// The shapes in the order their buttons stand, left to right. A new shape is a
// new row here, its function in DistributionPreset and its two pictures.
inline constexpr PresetShape kPresetShapes[] = {
    {275, "cauchy", "&Cauchy", "&Cauchy", &DistributionPreset::Cauchy},
    {270, "linear", "&Linear", "&Linear", &DistributionPreset::Linear},
    {272, "uniform", "&Uniform", "&Uniform", &DistributionPreset::Uniform},
    {271, "gaussian", "&Gaussian", "&Gaussian", &DistributionPreset::Gaussian},
    {273, "exponential", "&Exponential", "&Expon", &DistributionPreset::Exponential},
    {274, "poisson", "&Poisson", "&Poisson", &DistributionPreset::Poisson},
};

inline constexpr int kPresetShapeCount = static_cast<int>(std::size(kPresetShapes));

// The shape of that command-line name; nullptr for none.
const PresetShape* presetShapeNamed(std::string_view name);

// The command-line names in table order, joined by ", ".
std::string presetShapeNames();

} // namespace stochord
