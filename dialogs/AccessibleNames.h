#pragma once

#include "model/MusicVocabulary.h"
#include "model/WeightTable.h"

#include <array>
#include <cstdint>

namespace stochord {

class TCheckBox;
class TDialog;
class TEdit;

// What a screen reader says for the track dialogs' controls that no text in
// their templates names. Keys are named by the note they sound as at the
// octave the dialog shows, as the Note Edit caption and the grid name them.

// The octave index 0..4 whose radio is checked in `dialog`; `stored` (the
// track's, kept within 0..4) when none is.
unsigned shownOctave(const TDialog& dialog, unsigned stored);

// Key field k: "Weight of E4"; in a Note Edit dialog the description says
// which key the row follows ("after C4").
void nameKeyFields(const std::array<TEdit*, kKeyCount>& fields, unsigned octave);
void describeKeyFieldsAfter(const std::array<TEdit*, kKeyCount>& fields, unsigned fromKey, unsigned octave);

// Key box k: a check box named "C4"; its description gives the weights of
// its row ("to E4 38, to G4 12", or "no weights").
void nameKeyBoxes(const std::array<TCheckBox*, kKeyCount>& boxes, unsigned octave, const NoteTable& table);

// The settings block's controls without a label of their own: the measure
// end, the metre's second number, the keyboard's group.
void nameSettingsControls(TDialog& dialog);

// The arrow keys move along a keyboard of weight fields (Left/Right one key,
// Up/Down an octave), the new field's number selected to type over.
void moveAlongKeyFieldsWithArrows(const std::array<TEdit*, kKeyCount>& fields);

} // namespace stochord
