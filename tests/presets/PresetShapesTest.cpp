/*
 * Checks the table of preset shapes from two sides: each row against the picture files and
 * resource list on disk, and the lookup by name and the joined list of names against the rows.
 */
#include "presets/PresetShapes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace stochord {
namespace {

// A file that cannot be opened gives an empty string, so a missing resources.qrc shows up as
// failed searches below and not as an exception.
std::string fileText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What a new row must bring along: its own button number and word, a mnemonic,
// and both pictures drawn and listed for the program to load.
TEST(PresetShapes, EveryShapeHasItsOwnNumberWordAndBothPictures)
{
    const std::filesystem::path resources = std::filesystem::path(STOCHORD_SOURCE_DIR) / "resources";
    const std::string qrc = fileText(resources / "resources.qrc");
    std::set<int> ids;
    std::set<std::string_view> names;
    for (const PresetShape& shape : kPresetShapes) {
        EXPECT_TRUE(ids.insert(shape.id).second) << shape.name;
        EXPECT_TRUE(names.insert(shape.name).second) << shape.name;
        EXPECT_EQ(shape.caption.front(), '&') << shape.name;
        EXPECT_EQ(shape.label.front(), '&') << shape.name;
        EXPECT_NE(shape.apply, nullptr) << shape.name;
        // Both pictures derive from the row's number: a row with id 270 needs bitmaps/1270.svg and
        // bitmaps/3270.svg.
        for (const int picture : {1000 + shape.id, 3000 + shape.id}) {
            const std::string file = "bitmaps/" + std::to_string(picture) + ".svg";
            EXPECT_TRUE(std::filesystem::is_regular_file(resources / file)) << shape.name << ": " << file;
            EXPECT_NE(qrc.find(file), std::string::npos)
                << shape.name << ": " << file << " not in resources.qrc";
        }
    }
}

TEST(PresetShapes, CommandLineNamesFindTheirRowAndNothingElse)
{
    // The rows are walked by reference because the lookup must return the address of the table's
    // own row, not of an equal copy.
    for (const PresetShape& shape : kPresetShapes)
        EXPECT_EQ(presetShapeNamed(shape.name), &shape) << shape.name;
    // Matching is exact: case, a trailing space and a shortened word all count.
    for (const char* unknown : {"", "Gaussian", "normal", "cauchy ", "expon"})
        EXPECT_EQ(presetShapeNamed(unknown), nullptr) << '"' << unknown << '"';
    const std::string names = presetShapeNames();
    for (const PresetShape& shape : kPresetShapes)
        EXPECT_NE(names.find(shape.name), std::string::npos) << names;
}

} // namespace
} // namespace stochord
