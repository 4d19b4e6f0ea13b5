#pragma once

#include <QString>

class QAbstractItemView;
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

// Marks a line whose text a person must hear as it appears (the play
// dialog's line, a warning under a dialog): it reads as a notification, which
// a screen reader speaks when it is shown, and each new text while shown is
// announced again (a field's by itself, a label's by announceLine). Call
// before the widget is first shown.
void markAsLive(QWidget& widget);
// Speaks a live line's text again, if it is shown.
void announceLine(QWidget& widget);

// Has a screen reader speak `text` now, as news about a control whose change
// it would not hear (a drop-down's new entry, a lane switched by a letter, the
// measure a take has reached): a live line of no size in the active window
// (else in `near`'s window).
void announce(QWidget& near, const QString& text);

// A scroll bar whose top or left end is its largest value (the volume bar):
// it reads as a slider showing maximum - position, the number beside it.
void markAsReversedBar(QWidget& bar);

// A list that takes the focus has a screen reader hear its current line
// too: Qt's list reads as focused itself, and Orca, looking for the focused
// line among the list's descendants, finds the list first and says none.
void announceCurrentItemOnFocus(QAbstractItemView& view);

// Tells a screen reader that a widget's state (checked, mixed) has changed.
void announceStateChange(QWidget& widget);

} // namespace stochord
