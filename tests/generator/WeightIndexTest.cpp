#include "generator/WeightIndex.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>

namespace stochord {
namespace {

// The draw as a walk through the table from its start: the meaning the index
// must keep, choice for choice and call for call.
std::optional<std::uint8_t> walkDraw(const WeightTable& table, bool conditional, std::uint16_t current,
                                     RandomSource& random)
{
    std::size_t first = 0;
    std::size_t last = table.count();
    if (conditional) {
        while (first < table.count() && table.at(first).from < current)
            ++first;
        last = first;
        while (last < table.count() && table.at(last).from == current)
            ++last;
    }
    std::uint16_t total = 0;
    for (std::size_t i = first; i < last; ++i)
        total = static_cast<std::uint16_t>(total + table.at(i).weight);
    if (total == 0)
        return std::nullopt;
    const unsigned threshold = random.Next() % total + 1u;
    unsigned sum = 0;
    for (std::size_t i = first; i < last; ++i) {
        sum += table.at(i).weight;
        if (sum >= threshold)
            return table.at(i).to;
    }
    ADD_FAILURE() << "the walk ran past its candidates";
    return std::nullopt;
}

WeightTable randomTable(std::mt19937& gen, std::size_t entries, int maxFrom, int maxWeight)
{
    WeightTable table;
    std::uniform_int_distribution<int> from(0, maxFrom);
    std::uniform_int_distribution<int> to(0, 48);
    std::uniform_int_distribution<int> weight(0, maxWeight);
    for (std::size_t i = 0; i < entries; ++i)
        table.add({static_cast<std::uint8_t>(from(gen)), static_cast<std::uint8_t>(to(gen)),
                   static_cast<std::uint8_t>(weight(gen))});
    return table;
}

TEST(WeightIndex, Draw_ChoosesWhatTheWalkFromTheTableStartChooses)
{
    struct Case {
        const char* name;
        std::size_t entries;
        int maxFrom;
        int maxWeight;
        bool conditional;
    };
    const Case cases[] = {
        {"random mode, dialog weights", 49, 0, 99, false},
        {"random mode, zero weights among them", 49, 0, 2, false},
        {"conditional, full 49 x 49", 2401, 48, 99, true},
        {"conditional, sparse runs with gaps", 300, 200, 5, true},
        {"random mode, total past 65535", 2401, 0, 255, false},
        {"conditional, runs past 65535", 3000, 3, 255, true},
    };
    std::mt19937 gen(12345);
    for (const auto& c : cases) {
        const WeightTable table = randomTable(gen, c.entries, c.maxFrom, c.maxWeight);
        const WeightIndex index(table, c.conditional);
        RandomSource viaIndex;
        RandomSource viaWalk;
        std::uniform_int_distribution<int> current(0, 260);
        for (int draw = 0; draw < 2000; ++draw) {
            const auto value = static_cast<std::uint16_t>(current(gen));
            ASSERT_EQ(index.draw(value, viaIndex), walkDraw(table, c.conditional, value, viaWalk))
                << c.name << ", draw " << draw << " from " << value;
            ASSERT_EQ(viaIndex.state(), viaWalk.state()) << c.name;
        }
    }
}

TEST(WeightIndex, Draw_EmptyTableGivesNoValueWithoutARandomCall)
{
    const WeightTable empty;
    RandomSource random;

    EXPECT_EQ(WeightIndex(empty, false).draw(0, random), std::nullopt);
    EXPECT_EQ(WeightIndex(empty, true).draw(0, random), std::nullopt);
    EXPECT_EQ(random.state(), RandomSource::kStartState);
}

} // namespace
} // namespace stochord
