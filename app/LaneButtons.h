#pragma once

#include <QColor>
#include <QRect>
#include <QString>

#include <cstddef>
#include <span>

namespace stochord {

// The buttons every lane's label strip carries, left to right at the top of
// its key axis: one table, so that painting, clicking and tooltips agree and
// a new button is one row.
enum class LaneButton {
    Mute, // the track plays silent
    Solo, // only soloed tracks play
};

struct LaneButtonSpec {
    LaneButton kind;
    const char* caption; // one letter on the button
    const char* tip;     // its tooltip
    QColor on;           // its face while on
};

std::span<const LaneButtonSpec> laneButtons();

// Where button `index` of laneButtons() lies in a lane whose label strip is
// `strip` (its left end over the key axis).
QRect laneButtonRect(const QRect& strip, std::size_t index);
// How much of the strip's left end the buttons take.
int laneButtonsWidth();

} // namespace stochord
