#pragma once

#include <QString>

class QDialog;
class QLabel;

namespace stochord {

// A warning under everything else in a dialog, on lines of its own, the
// window growing by them: made at the first call, its text replaced after.
QLabel* showNoticeLine(QDialog& window, const QString& text, int lines = 2);

// What the weight fields say of weights above 99 that a song file brought
// and that they show as 99; empty for none. `what` names the one weight
// ("from Whole to Quarter"), or is empty.
QString clampedWeightsNotice(int count, unsigned stored, const QString& what);

} // namespace stochord
