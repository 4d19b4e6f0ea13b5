#pragma once

#include <QString>

class QWidget;

namespace stochord {

// The accessible interfaces of the window layer's own widgets (picture
// buttons, check boxes and radios of the custom-control look, shades,
// message boxes), so that a screen reader hears every control by its name,
// role and state. Installed once; later calls do nothing. Every TDialog and
// TApplication calls it, so nothing else has to.
void installPlatformAccessibility();

// A caption as a screen reader should say it: mnemonic markers gone, "&&" kept as "&".
QString withoutMnemonic(const QString& caption);

// Marks a text whose changes a person must hear at once (the play dialog's
// line): it reads as an alert, and each change of its text is announced.
// Call before the widget is first shown.
void markAsAlert(QWidget& widget);

// A scroll bar whose top or left end is its largest value (the volume bar):
// it reads as a slider showing maximum - position, the number beside it.
void markAsReversedBar(QWidget& bar);

// Tells a screen reader that a widget's state (checked, mixed) has changed.
void announceStateChange(QWidget& widget);

} // namespace stochord
