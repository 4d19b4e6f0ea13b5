#pragma once

#include "platform/TCheckBox.h"

#include <vector>

namespace stochord {

// A radio button. A person's click checks it and unchecks the other radio
// buttons of its run: consecutive radio buttons of the template, a new run
// starting at a control flagged res::kGroup. SetCheck changes this one only.
class TRadioButton : public TCheckBox {
public:
    TRadioButton(TDialog& dialog, const res::ControlTemplate& control);

    // The radio buttons of this one's run, itself included (set by TDialog).
    void SetRun(std::vector<TRadioButton*> run) { run_ = std::move(run); }

protected:
    int NextState(int state) const override;
    void clickedByPerson() override;

private:
    std::vector<TRadioButton*> run_;
};

} // namespace stochord
