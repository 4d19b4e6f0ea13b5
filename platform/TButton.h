#pragma once

#include "platform/TControl.h"

namespace stochord {

enum class ButtonFace {
    Text, // the caption on a 3-D face
    Ok,   // the standard faces of ids 1, 2 and 998 (":/faces/ok.svg" ...)
    Cancel,
    Help,
    Bitmap,  // bitmap 1000 + id, pressed 3000 + id
    Picture, // a picture static: bitmap 1000 + id, not a button
};

// A push button of the custom-control look; a click sends notification 0.
class TButton : public TControl {
public:
    TButton(TDialog& dialog, const res::ControlTemplate& control);

    ButtonFace Face() const { return face_; }
    bool IsDefault() const;
    // True when the face is drawn from a picture (false: a plain text face,
    // also when the picture is missing).
    bool HasPicture() const;

private:
    ButtonFace face_;
};

} // namespace stochord
