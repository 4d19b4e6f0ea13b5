#pragma once

#include "resources/DialogTemplate.h"

#include <vector>

namespace stochord {

class TControl;

// Ties a dialog's texts to the controls they name, once its controls exist
// (`controls` in template order, `templates` the template's entries for them):
// - A text with a mnemonic hands it to the control it names: the bitmap
//   button whose caption it repeats or begins (a preset's label under its picture),
//   else the next control that takes focus. Such a button gives its own
//   mnemonic up, so one key reaches it once and presses it.
// - Every mnemonic is registered in template order: where two controls share
//   a key, the first in the dialog takes the first press, and each further
//   press moves the focus on to the next (and presses nothing).
// - A group box's mnemonic goes to the checked radio of the run inside it,
//   else to the first control after it that takes focus.
// - A control named by a text gets that text, without its marker, as its
//   accessible name; lists and scroll bars without one take their own
//   template text.
void arrangeMnemonics(const std::vector<TControl*>& controls,
                      const std::vector<res::ControlTemplate>& templates);

// Whether a control of this kind can hold the keyboard focus.
bool takesFocus(res::ControlKind kind);

} // namespace stochord
