#pragma once

#include "model/RandomSource.h"

#include <cstdint>
#include <span>

namespace stochord {

// Fills a row of byte weights with one of the shapes of kPresetShapes
// (PresetShapes.h), for one preset button press: construct on the caller's
// row, call exactly one shape, drop it.
// Zero weights stay zero (the preset never switches a key or length on or off);
// every non-zero weight becomes 1..99. The first non-zero weight is the shape's
// parameter. Construction reseeds the random source with its own next value,
// so the song drawn afterwards depends on which presets were pressed.
class DistributionPreset {
public:
    DistributionPreset(std::span<std::uint8_t> weights, RandomSource& random);

    void Cauchy();
    void Linear();
    void Uniform();
    void Gaussian();
    void Exponential();
    void Poisson();

    int parameter() const { return Parameter; }

private:
    // Next value scaled to 0..1 inclusive.
    double nextUnit();

    std::span<std::uint8_t> Weights;
    int Parameter = 0;
    RandomSource& random_;
};

} // namespace stochord
