#pragma once

#include "platform/TControl.h"

namespace stochord {

// The actions of a scroll bar, as its handlers receive them (the old window
// system's numbering). Every action of a person ends with EndScroll.
enum class ScrollCode {
    LineUp = 0,   // also left
    LineDown = 1, // also right
    PageUp = 2,
    PageDown = 3,
    ThumbPosition = 4, // the thumb was let go
    ThumbTrack = 5,    // the thumb is being dragged
    Top = 6,
    Bottom = 7,
    EndScroll = 8,
};

// A horizontal or vertical scroll bar with a range and a position that is
// always kept inside the range. The bar moves itself for each action before
// the dialog's handler (TDialog::BindScroll) sees it.
class TScrollBar : public TControl {
public:
    TScrollBar(TDialog& dialog, const res::ControlTemplate& control);

    void SetRange(int minimum, int maximum); // the position is clamped into it
    int GetMinimum() const;
    int GetMaximum() const;
    // Clamped into the range. Sends nothing.
    void SetPosition(int position);
    int GetPosition() const;
    void SetLineMagnitude(int step);
    void SetPageMagnitude(int step);
    int LineMagnitude() const;
    int PageMagnitude() const;

    // Carries out one action as a person's input would: moves the bar, then
    // tells the dialog. `thumb` is the position for ThumbTrack/ThumbPosition.
    void Perform(ScrollCode code, int thumb = 0);

private:
    void moveQuietly(int position);
    bool quiet_ = false; // our own moves make Qt report actions we must not pass on
};

} // namespace stochord
