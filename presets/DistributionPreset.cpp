/*
 * Redraws the non-zero weights of a row in place, each shape turning values of the shared random
 * source into 1..99 by its own formula. The constructor reseeds the source and picks Parameter
 * before a shape overwrites the row. How many values a weight uses differs by shape, so changing
 * the number or order of draws changes what follows from the same seed.
 */
#include "presets/DistributionPreset.h"

#include <cmath>

// The worked tables depend on every intermediate being rounded to a double
// where noted; this file is built with floating-point contraction off so no
// multiply-add is fused behind our back.

namespace stochord {

namespace {
// The whole-number constants are floats; each is exact in a float.
constexpr float kDrawRange = 32767.0f;
constexpr float kCeiling = 99.0f;
constexpr float kSixDraws = 6.0f;
constexpr float kTwelveDraws = 12.0f;
// The decimal value as written, not pi/2 at full precision.
constexpr double kQuarterTurn = 1.570796327;

// Takes the wide integer so that the limits apply before the value is narrowed to a byte.
std::uint8_t clampedWeight(long long k)
{
    if (k > 99)
        return 99;
    if (k < 1)
        return 1;
    return static_cast<std::uint8_t>(k);
}
} // namespace

DistributionPreset::DistributionPreset(std::span<std::uint8_t> weights, RandomSource& random)
    : Weights(weights), random_(random)
{
    random_.Seed(random_.Next());
    for (const std::uint8_t weight : Weights) {
        if (weight != 0) {
            Parameter = weight;
            break;
        }
    }
}

double DistributionPreset::nextUnit()
{
    return random_.Next() / static_cast<double>(kDrawRange);
}

void DistributionPreset::Uniform()
{
    for (std::uint8_t& weight : Weights) {
        if (weight != 0)
            weight = static_cast<std::uint8_t>(random_.Next() % 99 + 1);
    }
}

// Keeps the smaller of two even draws, so low weights come up more often than high ones.
void DistributionPreset::Linear()
{
    for (std::uint8_t& weight : Weights) {
        if (weight == 0)
            continue;
        const int a = random_.Next() % 99 + 1;
        const int b = random_.Next() % 99 + 1;
        weight = static_cast<std::uint8_t>(a < b ? a : b);
    }
}

void DistributionPreset::Cauchy()
{
    for (std::uint8_t& weight : Weights) {
        if (weight == 0)
            continue;
        // The remainder is at most 32766, so u stays below 1 and the angle short of the quarter
        // turn, where the tangent shoots up. With Parameter 10, a draw of 16384 gives a tangent of
        // about 1 and a weight of 11.
        const double u = (random_.Next() % 32767) / static_cast<double>(kDrawRange);
        const double x = u * kQuarterTurn;
        const double t = std::tan(x);
        const double scaled = Parameter * t;
        double v = scaled + 1.0;
        if (v > kCeiling)
            v = kCeiling;
        weight = static_cast<std::uint8_t>(static_cast<int>(v));
    }
}

void DistributionPreset::Gaussian()
{
    for (std::uint8_t& weight : Weights) {
        if (weight == 0)
            continue;
        // Twelve draws sum to about 6 on average, with a spread of about 1. With Parameter 10, a
        // sum of 7 gives 10 + 57.75, cut to 67.
        double s = 0.0;
        for (int k = 0; k < 12; ++k)
            s = s + nextUnit();
        const double spread = Parameter * (s - kSixDraws);
        const double centre = (s / kTwelveDraws) * kCeiling;
        double v = spread + centre;
        if (v > kCeiling)
            v = kCeiling;
        else if (v < 1.0)
            v = 1.0;
        weight = static_cast<std::uint8_t>(static_cast<int>(v));
    }
}

void DistributionPreset::Exponential()
{
    for (std::uint8_t& weight : Weights) {
        if (weight == 0)
            continue;
        double u = nextUnit();
        // The logarithm of 0 is infinite, so a zero is drawn again.
        while (u == 0.0)
            u = nextUnit();
        const double logged = -std::log(u);
        const double scaled = logged * kCeiling;
        // Parameter is not 0 here: a non-zero weight got us this far, and the constructor looked
        // for one. With Parameter 10, u = 0.5 gives 6.86 and so a weight of 7.
        const double y = scaled / Parameter;
        weight = clampedWeight(static_cast<long long>(y) + 1);
    }
}

void DistributionPreset::Poisson()
{
    for (std::uint8_t& weight : Weights) {
        if (weight == 0)
            continue;
        long long k = 0;
        double p = nextUnit();
        const double limit = std::exp(-static_cast<double>(Parameter));
        // Counts the draws it takes for the product to fall to the limit. With Parameter 1 the
        // limit is about 0.368: 0.9, 0.5 and 0.6 give 0.9, 0.45 and 0.27, so k is 2.
        while (p > limit) {
            ++k;
            p = p * nextUnit();
        }
        weight = clampedWeight(k);
    }
}

} // namespace stochord
