/*
 * Builds the layout of the sound output dialog as plain data, in dialog units. A single function
 * fills a DialogTemplate with its frame and a list of controls, and hands it back by value without
 * keeping any state.
 */
#include "resources/CommandIds.h"
#include "resources/DialogTemplateParts.h"

namespace stochord::res::detail {

namespace {
// Internal linkage keeps such general names from clashing with others in the shared detail
// namespace.
constexpr ControlKind Button = ControlKind::PushButton;
constexpr ControlKind Radio = ControlKind::RadioButton;
constexpr ControlKind Check = ControlKind::AutoCheckBox;
} // namespace

// Groups follow list order: 101 opens the one that 106 belongs to, and kGroup on 107 opens a
// second, so port or connection is a separate choice from synthesizer or MIDI. Rows are placed by
// hand: the last check box ends at 210, the dip line is at 212 and the buttons end at 234 of 238,
// so an added row must move all below it.
DialogTemplate soundOutputDialog()
{
    // Two choices, each with its settings beneath it: the built-in
    // synthesizer (SoundFont, audio driver) or a MIDI output (our own port or
    // a connection to another program's input, whose time it keeps, and
    // whether MIDI clock goes with it).
    DialogTemplate d{
        DLG_SOUND_OUTPUT,
        "Sound Output",
        20,
        20,
        232,
        238,
        kDialogSystemMenu,
        {
            control(Radio, 101, "&Built-in synthesizer", 6, 6, 120, 10, kGroup | kTabStop),
            label("&SoundFont:", 18, 20, 44, 8),
            edit(102, 64, 18, 118, 12, 0, kBorder | kTabStop | kReadOnly),
            control(Button, 103, "C&hoose...", 186, 17, 40, 14, kTabStop),
            control(ControlKind::StaticText, 104, "", 64, 32, 162, 8),
            label("Audio &driver:", 18, 46, 44, 8),
            control(ControlKind::DropDownList, 105, "", 64, 44, 80, 80, kTabStop),
            control(Radio, 106, "&MIDI output", 6, 64, 120, 10, kTabStop),
            control(ControlKind::DropDownList, 111, "", 130, 63, 96, 40, kTabStop),
            control(Radio, 107, "Stochord's own &port \"Stochord\"", 18, 78, 160, 10, kGroup | kTabStop),
            control(Radio, 108, "&Connect to:", 18, 92, 160, 10, kTabStop),
            control(ControlKind::ListBox, 109, "", 30, 104, 152, 68, kBorder | kVScroll | kTabStop | kNotify),
            control(Button, 110, "&Refresh", 186, 104, 40, 14, kTabStop),
            control(Check, 112, "Follow the &JACK transport", 18, 176, 160, 10, kTabStop),
            control(Check, 113, "Follow the &Link session", 18, 188, 160, 10, kTabStop),
            control(Check, 114, "Send MIDI cloc&k", 18, 200, 160, 10, kTabStop),
            shade(-1, "", 4, 212, 224, 2, kShadeHorizontalDip),
            control(Button, kIdOk, "OK", 62, 218, 50, 16, kDefault | kTabStop | kGroup),
            control(Button, kIdCancel, "Cancel", 118, 218, 50, 16, kTabStop),
            control(Button, kIdHelp, "Help", 174, 218, 50, 16, kTabStop),
        },
    };
    // The caption views a string literal, so it outlives this local.
    return d;
}

} // namespace stochord::res::detail
