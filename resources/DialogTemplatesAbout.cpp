/*
 * Lays out the two About boxes and the box shown during play, as data alone: no code here reacts
 * to a button. Each function returns a fresh DialogTemplate with its controls in a braced list.
 * The texts are string literals because the templates hold only views of them.
 */
#include "resources/CommandIds.h"
#include "resources/DialogTemplateParts.h"

namespace stochord::res::detail {

namespace {
// Short names that keep each control on a line or two in the lists below.
constexpr ControlKind Picture = ControlKind::PictureStatic;
constexpr ControlKind Button = ControlKind::PushButton;
constexpr ControlKind Text = ControlKind::StaticText;
} // namespace

DialogTemplate aboutDialog()
{
    // The values go by position: id, caption, x, y, width, height, flags, controls. The font
    // fields are left out, so the window layer's dialog font is used.
    return DialogTemplate{
        DLG_ABOUT,
        "About",
        40,
        7,
        109,
        139,
        kDialogSystemMenu,
        {
            shade(213, "", 10, 9, 90, 45, kShadeGroup),
            control(Text, 214, "Stochord \nVersion 1.0\n\nMusic composed\nby chance", 12, 11, 86, 41,
                    kCentered),
            control(Text, 214, "Every pitch and\nevery note length\ndrawn by weight,\nplayed as MIDI", 12, 62,
                    86, 42, kCentered),
            shade(212, "", 7, 111, 94, 2, kShadeHorizontalDip),
            control(Button, kIdOk, "&OK", 7, 116, 33, 20, kDefault | kTabStop),
            control(Button, 261, "&More", 70, 116, 32, 20, kTabStop),
            // Hidden, so that Escape and Close end the box as Cancel does.
            control(Button, kIdCancel, "", 7, 116, 30, 20, kHidden),
        },
    };
}

DialogTemplate moreAboutDialog()
{
    // The pictures have no text, as their ids choose the bitmaps: 264 shows bitmap 1264.
    // Renumbering one changes what it shows. The hidden Cancel has the same place and size as OK,
    // and as in the About box it lets Escape and Close end the box.
    return DialogTemplate{
        DLG_MORE_ABOUT,
        "More About",
        5,
        5,
        233,
        166,
        kDialogSystemMenu,
        {
            label("Each track gives its pitches\nand note lengths a weight.\nGenerate draws every note\nby "
                  "those weights and\nwrites a MIDI file.",
                  53, 10, 135, 43, kCentered),
            label("In the conditional mode\nthe next note depends\non the one just played:\na chain of "
                  "chances.",
                  57, 75, 118, 33, kCentered),
            label("Songs are kept in .skd files;\nthe music is saved as MIDI.", 52, 119, 129, 16, kCentered),
            control(Picture, 264, "", 5, 18, 44, 32),
            control(Picture, 263, "", 195, 17, 33, 32),
            control(Picture, 265, "", 5, 75, 44, 32),
            control(Picture, 266, "", 195, 75, 33, 32),
            shade(217, "", 0, 139, 233, 2, kShadeHorizontalDip),
            control(Button, kIdOk, "&OK", 100, 143, 32, 20, kDefault | kTabStop),
            control(Button, kIdCancel, "", 100, 143, 32, 20, kHidden),
        },
    };
}

// Caption and button are centred by hand in the width of 150: (150 - 84) / 2 = 33 and (150 - 32) /
// 2 = 59. A change of width means working both out again. Cancel is also the default button, so
// Enter presses it as well.
DialogTemplate playDialog()
{
    // No system menu: the one button (Cancel's face) is the only way to stop.
    return DialogTemplate{
        DLG_PLAY,
        "Generate Song",
        54,
        26,
        150,
        104,
        kDialogNone,
        {
            control(Picture, 277, "", 0, 0, 147, 29),
            shade(102, "", 1, 79, 149, 4, kShadeHorizontalDip),
            // A disabled, borderless edit serves as a caption over the picture.
            control(ControlKind::Edit, -1, "They're playing our song!", 33, 34, 84, 12,
                    kCentered | kDisabled | kNoBorder),
            control(Button, kIdCancel, "", 59, 82, 32, 20, kDefault | kTabStop),
        },
    };
}

} // namespace stochord::res::detail
