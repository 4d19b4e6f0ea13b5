/*
 * Checks the six shapes that redraw a row of weights, mostly by comparing exact results from a
 * known random state. Building a preset takes one value from the shared source and reseeds the
 * source with it; the shape then draws for the non-zero weights and writes them back into the row.
 * Results therefore depend on the source's state and on the exact number of draws, so a change in
 * either shows up here. Other tests pin the state left behind, the parameter, the range 1 to 99
 * and the edge draws.
 */
#include "presets/DistributionPreset.h"
#include "presets/PresetShapes.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace stochord {
namespace {

using Row = std::vector<std::uint8_t>;
using Shape = void (DistributionPreset::*)();

// Pairs a shape's member function with the name that a failure message prints.
struct NamedShape {
    const char* name;
    Shape shape;
};

// The order is part of the tests: the two example tests match entry i with row i of their expected
// results.
constexpr NamedShape kShapes[] = {
    {"Uniform", &DistributionPreset::Uniform},         {"Linear", &DistributionPreset::Linear},
    {"Cauchy", &DistributionPreset::Cauchy},           {"Gaussian", &DistributionPreset::Gaussian},
    {"Exponential", &DistributionPreset::Exponential}, {"Poisson", &DistributionPreset::Poisson},
};

// One button press on a row, as the dialogs make it.
Row pressed(Shape shape, Row row, RandomSource& random)
{
    // The preset changes the row it is given, here the function's own copy, so the caller's row
    // stays as it was while the random source moves on for the next press.
    DistributionPreset preset(row, random);
    (preset.*shape)();
    return row;
}

Row pressedAtStartUp(Shape shape, const Row& row)
{
    // A new source begins in the start-up state, which makes the result repeatable.
    RandomSource random;
    return pressed(shape, row, random);
}

// 49 key weights from key:weight pairs, all other keys 0.
Row keyRow(std::initializer_list<std::pair<int, int>> weights)
{
    // Keys run from 0 to 48, and weights have to fit a byte.
    Row row(49, 0);
    for (const auto& [key, weight] : weights)
        row[static_cast<std::size_t>(key)] = static_cast<std::uint8_t>(weight);
    return row;
}

TEST(DistributionPreset, SixWeightExampleFromStartUp)
{
    const Row given = {10, 20, 0, 40, 0, 5};
    // Uniform and Linear can be checked against each other. The first uniform values are 35, 74,
    // 22, 68, 10, 51, 86, 21; Linear uses them in pairs and shows the smaller of each: 35, 22, 10,
    // 21.
    const std::array<Row, 6> expected = {{
        {35, 74, 0, 22, 0, 68}, // Uniform
        {35, 22, 0, 10, 0, 21}, // Linear
        {17, 23, 0, 14, 0, 56}, // Cauchy
        {73, 90, 0, 22, 0, 78}, // Gaussian
        {5, 4, 0, 6, 0, 2},     // Exponential
        {15, 14, 0, 6, 0, 18},  // Poisson
    }};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(pressedAtStartUp(kShapes[i].shape, given), expected[i]) << kShapes[i].name;
}

TEST(DistributionPreset, KeyboardExampleFromStartUp)
{
    // With eight non-zero weights this follows the sequence further than the six-weight example.
    // The first weight, here 30 and there 10, is the parameter, so the shapes that use it differ
    // even where the draws agree.
    const Row given = keyRow({{0, 30}, {2, 50}, {4, 50}, {5, 50}, {7, 50}, {9, 50}, {11, 50}, {12, 50}});
    const std::array<Row, 6> expected = {{
        keyRow({{0, 35}, {2, 74}, {4, 22}, {5, 68}, {7, 10}, {9, 51}, {11, 86}, {12, 21}}), // Uniform
        keyRow({{0, 35}, {2, 22}, {4, 10}, {5, 21}, {7, 2}, {9, 44}, {11, 42}, {12, 98}}),  // Linear
        keyRow({{0, 51}, {2, 68}, {4, 40}, {5, 99}, {7, 42}, {9, 24}, {11, 99}, {12, 29}}), // Cauchy
        keyRow({{0, 99}, {2, 99}, {4, 1}, {5, 99}, {7, 73}, {9, 28}, {11, 14}, {12, 31}}),  // Gaussian
        keyRow({{0, 2}, {2, 2}, {4, 2}, {5, 1}, {7, 2}, {9, 3}, {11, 1}, {12, 3}}),         // Exponential
        keyRow({{0, 35}, {2, 35}, {4, 31}, {5, 32}, {7, 28}, {9, 38}, {11, 29}, {12, 23}}), // Poisson
    }};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(pressedAtStartUp(kShapes[i].shape, given), expected[i]) << kShapes[i].name;
}

TEST(DistributionPreset, ConstructionReseedsWithTheNextValueThenShapesDrawFromThere)
{
    // Given the start-up state, a press seeds with 346 and draws on from there.
    RandomSource random;
    Row row = {7, 7, 7};

    DistributionPreset preset(row, random);

    EXPECT_EQ(random.state(), 346u);
    EXPECT_EQ(preset.parameter(), 7);
    // These values stand behind the Uniform rows above: 21517 mod 99 is 34, plus 1 gives 35; 24031
    // mod 99 is 73, giving 74.
    const std::vector<int> expected = {21517, 24031, 19326, 29074, 19611, 14009, 28003, 15860};
    for (int value : expected)
        EXPECT_EQ(random.Next(), value);
}

TEST(DistributionPreset, ZeroRowStaysZeroButStillReseeds)
{
    for (const auto& shape : kPresetShapes) {
        RandomSource random;
        // The shapes draw for non-zero weights alone, so with none the state stays where the
        // reseeding put it.
        const Row after = pressed(shape.apply, Row(49, 0), random);

        EXPECT_EQ(after, Row(49, 0)) << shape.name;
        EXPECT_EQ(random.state(), 346u) << shape.name << ": one draw, no more";
    }
}

TEST(DistributionPreset, ParameterIsTheFirstNonZeroWeightUpTo255)
{
    struct Case {
        Row row;
        int parameter;
    };
    // The first non-zero weight counts, not the largest, and it is not cut to 99. A row of zeros
    // and an empty row both give 0.
    const Case cases[] = {
        {{0, 0, 200, 5}, 200}, {{255, 1}, 255}, {{0, 0, 0}, 0}, {{1}, 1}, {{}, 0},
    };
    for (const auto& c : cases) {
        RandomSource random;
        Row row = c.row;
        const DistributionPreset preset(row, random);
        EXPECT_EQ(preset.parameter(), c.parameter);
    }
}

TEST(DistributionPreset, EveryShapeKeepsZerosAndGivesOneToNinetyNine)
{
    // Rows that steer the parameter to its extremes, and input above 99.
    const Row rows[] = {
        {1, 0, 1, 1, 0, 1},
        {99, 0, 3, 200, 0, 255},
        {255, 255, 255, 255, 0, 255},
        keyRow({{3, 200}, {4, 1}, {20, 99}, {48, 255}}),
    };
    for (const auto& shape : kPresetShapes) {
        // One source runs through 40 presses of four rows, so a shape is tried with 160 successive
        // seeds and not with the same one again.
        RandomSource random;
        for (int press = 0; press < 40; ++press) {
            for (const Row& given : rows) {
                // Starts from the given row and not from the last result, which would pull the
                // weights into 1 to 99 and lose the extreme parameters.
                const Row after = pressed(shape.apply, given, random);
                for (std::size_t i = 0; i < given.size(); ++i) {
                    if (given[i] == 0) {
                        ASSERT_EQ(after[i], 0) << shape.name;
                    } else {
                        ASSERT_GE(after[i], 1) << shape.name;
                        ASSERT_LE(after[i], 99) << shape.name;
                    }
                }
            }
        }
    }
}

TEST(DistributionPreset, DrawsPerNonZeroWeight)
{
    struct Case {
        const char* name;
        Shape shape;
        int draws; // per non-zero weight, after the one reseeding draw
    };
    // Exponential and Poisson are missing here because their number of draws depends on the values
    // drawn: one draws again after a 0, the other draws until its count ends.
    const Case cases[] = {
        {"Uniform", &DistributionPreset::Uniform, 1},
        {"Cauchy", &DistributionPreset::Cauchy, 1},
        {"Linear", &DistributionPreset::Linear, 2},
        {"Gaussian", &DistributionPreset::Gaussian, 12},
    };
    for (const auto& c : cases) {
        RandomSource random;
        pressed(c.shape, {9, 0, 9, 9}, random);

        RandomSource expected;
        // Repeats what building a preset does to the source. Three non-zero weights then need 3
        // draws with Uniform and 36 with Gaussian, and equal states show that the numbers match.
        expected.Seed(expected.Next());
        for (int i = 0; i < 3 * c.draws; ++i)
            expected.Next();
        EXPECT_EQ(random.state(), expected.state()) << c.name;
    }
}

TEST(DistributionPreset, PoissonDrawsOnceMoreThanItsCount)
{
    // Poisson with one weight of 10: the count from start-up is 15 (first example).
    RandomSource random;
    const Row after = pressed(&DistributionPreset::Poisson, {10}, random);
    // The count below is taken from this result, so the test stops if it is not 15. As 15 lies
    // within 1 to 99, the result is the count itself.
    ASSERT_EQ(after, Row{15});

    RandomSource expected;
    expected.Seed(expected.Next());
    // The draw that ends the count is not counted but still moves the source: 15 plus 1 makes 16.
    for (int i = 0; i < 1 + 15; ++i)
        expected.Next();
    EXPECT_EQ(random.state(), expected.state());
}

TEST(DistributionPreset, PressingTheSameShapeTwiceGivesANewResult)
{
    for (const auto& shape : kPresetShapes) {
        RandomSource random;
        const Row first = pressed(shape.apply, {10, 20, 0, 40, 0, 5}, random);
        // The second press takes the first result as its row and goes on with the same source, so
        // both the seed and the parameter can differ from the first press.
        const Row second = pressed(shape.apply, first, random);

        EXPECT_NE(second, first) << shape.name;
    }
}

TEST(DistributionPreset, LinearAndUniformIgnoreTheParameter)
{
    for (Shape shape : {&DistributionPreset::Linear, &DistributionPreset::Uniform}) {
        // The two rows differ in their first weight alone, which is the parameter, and both
        // presses begin in the start-up state; a shape that used the parameter could give
        // different rows.
        const Row low = pressedAtStartUp(shape, {1, 50, 0, 50});
        const Row high = pressedAtStartUp(shape, {99, 50, 0, 50});
        EXPECT_EQ(low, high);
    }
}

// A source whose next value makes the preset reseed so that its first shape
// draw is an edge value: from state 0 the next values are 0 then 346; from
// state 63312 the next value is 3501, and from 3501 it is 32767.
RandomSource givenSourceSeeded(std::uint16_t seed)
{
    RandomSource random;
    random.Seed(seed);
    return random;
}

// The names describe the first draw after the reseeding, not the seed itself.
constexpr std::uint16_t kFirstDrawIsZero = 0;
constexpr std::uint16_t kFirstDrawIs32767 = 63312;

TEST(DistributionPreset, EdgeDrawsOfZeroAndOfTheLargestValue)
{
    struct Case {
        const char* what;
        std::uint16_t seed;
        Shape shape;
        std::uint8_t weight;
        std::uint8_t result;
        int draws; // after the reseeding one
    };
    const Case cases[] = {
        // 0 is drawn again; 346 gives -ln(346 / 32767) * 99 / 99 = 4.55, so 5.
        {"Exponential redraws 0", kFirstDrawIsZero, &DistributionPreset::Exponential, 99, 5, 2},
        {"Exponential of 32767 is 1", kFirstDrawIs32767, &DistributionPreset::Exponential, 99, 1, 1},
        // p = 0 is not above e^-50: count 0, raised to 1.
        {"Poisson ends at a 0", kFirstDrawIsZero, &DistributionPreset::Poisson, 50, 1, 1},
        {"Cauchy of 0 is 1", kFirstDrawIsZero, &DistributionPreset::Cauchy, 50, 1, 1},
        // 32767 mod 32767 is 0: the tangent never reaches the quarter turn.
        {"Cauchy of 32767 is 1", kFirstDrawIs32767, &DistributionPreset::Cauchy, 50, 1, 1},
    };
    for (const auto& c : cases) {
        // The press changes its source, so a second one with the same seed is built below to
        // replay the reseeding and the expected draws.
        RandomSource random = givenSourceSeeded(c.seed);

        const Row after = pressed(c.shape, {c.weight}, random);

        EXPECT_EQ(after, Row{c.result}) << c.what;
        RandomSource expected = givenSourceSeeded(c.seed);
        expected.Seed(expected.Next());
        // The redraw counts too: Exponential from state 0 uses two draws, the rejected 0 and then
        // 346, while the other cases use one.
        for (int i = 0; i < c.draws; ++i)
            expected.Next();
        EXPECT_EQ(random.state(), expected.state()) << c.what;
    }
}

} // namespace
} // namespace stochord
