#pragma once

#include <QStringList>

#include <array>

class QWidget;

namespace stochord {

// The rhythm dialog's six weight bars as a screen reader reads them: one
// table "Probability Weighting" of six rows, one per note length, each row
// headed by its length ("quarter") and its one cell the bar itself, which
// keeps its name ("Weight of quarter notes") and reads its weight as value.
// The bars keep their place on screen and in the Tab chain. Bars that are
// null are left alone (no table).
void makeRhythmBarsTable(const std::array<QWidget*, 6>& bars, const QStringList& lengthNames);

} // namespace stochord
