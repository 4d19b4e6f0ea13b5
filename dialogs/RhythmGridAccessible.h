#pragma once

#include <QStringList>

#include <array>

class QWidget;

namespace stochord {

// The conditional rhythm grid as a screen reader reads it: the 36 weight
// fields are gathered under one table "Rhythm transitions", a row header per
// length played ("from quarter"), a column header per length that follows
// ("to eighth"). Each cell is the field itself, named "from quarter to eighth"
// and valued by its weight. The fields keep their place on screen and their
// order in the Tab chain. Fields that are null are left alone (no table).
using RhythmGridFields = std::array<std::array<QWidget*, 6>, 6>;
void makeRhythmGridTable(const RhythmGridFields& fields, const QStringList& lengthNames);

} // namespace stochord
