#pragma once

#include "platform/TControl.h"

namespace stochord {

class TGroupBox;

inline constexpr int kUnchecked = 0;
inline constexpr int kChecked = 1;
inline constexpr int kGrayed = 2;

// An automatic or three-state check box (and the base of radio buttons). A
// person's click changes the state (automatic: unchecked <-> checked, grayed
// -> unchecked; three-state: 0 -> 1 -> 2 -> 0) and sends notification 0.
// Every change of state, by a person or by SetCheck, is reported to the
// box's group, if it has one.
class TCheckBox : public TControl {
public:
    TCheckBox(TDialog& dialog, const res::ControlTemplate& control);

    int GetCheck() const;
    void SetCheck(int state);
    void Check() { SetCheck(kChecked); }
    void Uncheck() { SetCheck(kUnchecked); }
    void Toggle();

    void SetGroup(TGroupBox* group) { group_ = group; }
    TGroupBox* Group() const { return group_; }

protected:
    // Where a person's click moves the state from `state`.
    virtual int NextState(int state) const;
    virtual void clickedByPerson();

private:
    void stateChanged();
    TGroupBox* group_ = nullptr;
};

} // namespace stochord
