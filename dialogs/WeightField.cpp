/*
 * Turns a weight into its field text and field text back into a weight.
 */
#include "dialogs/WeightField.h"

#include "model/DecimalText.h"

#include <cstdio>

namespace stochord {

std::string weightFieldText(std::uint8_t weight)
{
    char text[8];
    // The width only pads, so 100 gives three characters.
    std::snprintf(text, sizeof text, "%2d", weight);
    return text;
}

std::uint8_t weightFieldValue(std::string_view text)
{
    const long value = decimalTextValue(text, static_cast<std::size_t>(kWeightFieldChars));
    return static_cast<std::uint8_t>(value & 0xFF);
}

} // namespace stochord
