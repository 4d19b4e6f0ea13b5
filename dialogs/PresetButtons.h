#pragma once

#include "dialogs/DistributionPreset.h"

namespace stochord {

// The six preset buttons of the random track dialog, the Rhythm Assignments
// dialog and the Transition Grid, and the shape each one draws.
struct PresetButton {
    int id;
    void (DistributionPreset::*shape)();
};

inline constexpr PresetButton kPresetButtons[] = {
    {275, &DistributionPreset::Cauchy},      {270, &DistributionPreset::Linear},
    {272, &DistributionPreset::Uniform},     {271, &DistributionPreset::Gaussian},
    {273, &DistributionPreset::Exponential}, {274, &DistributionPreset::Poisson},
};

} // namespace stochord
