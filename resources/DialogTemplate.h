#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace stochord::res {

// What a control of a dialog template is. The custom-control library's classes
// ("BorBtn", "BorRadio", "BorShade", "BorStatic") map onto these kinds.
enum class ControlKind {
    PushButton,    // "BorBtn" with a text or one of the standard faces
    BitmapButton,  // "BorBtn" push button showing bitmap 1000 + id (pressed 3000 + id)
    PictureStatic, // "BorBtn" bitmap static: shows bitmap 1000 + id, not a button
    RadioButton,   // "BorRadio"
    AutoCheckBox,
    ThreeStateCheckBox,
    GroupBox,
    Shade,      // "BorShade": frame, dip line or group frame; see shadeStyle
    StaticText, // "BorStatic" or a plain static text
    BlackFrame, // a plain static frame
    Edit,
    ListBox,
    DropDownList,
    DropDownCombo, // drop-down list with an edit field
    HorizontalScrollBar,
    VerticalScrollBar,
};

// Style flags of a control; several may be combined.
enum ControlFlag : std::uint32_t {
    kNone = 0,
    kDefault = 1u << 0, // the default push button
    kHidden = 1u << 1,
    kDisabled = 1u << 2,
    kCentered = 1u << 3,
    kBorder = 1u << 4,
    kNoBorder = 1u << 5,
    kTabStop = 1u << 6,
    kGroup = 1u << 7,   // starts a group
    kVScroll = 1u << 8, // list box with a vertical scroll bar
    kNotify = 1u << 9,  // list box sends notifications
    kReadOnly = 1u << 10,
    kDisableNoScroll = 1u << 11, // list box: the scroll bar stays, disabled, when not needed
};

// "BorShade" styles.
inline constexpr std::uint32_t kShadeBox = 1;           // sunken box
inline constexpr std::uint32_t kShadeHorizontalDip = 2; // horizontal dip line
inline constexpr std::uint32_t kShadeVerticalDip = 3;   // vertical dip line
inline constexpr std::uint32_t kShadeGroup = 0x8001;    // group frame, with the text as caption if any

// The standard faces of OK (1), Cancel (2) and Help (998) push buttons.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdHelp = 998;

struct ControlTemplate {
    ControlKind kind;
    int id; // -1 for controls that are never addressed
    std::string_view text;
    int x, y, cx, cy; // dialog units
    std::uint32_t flags = kNone;
    std::uint32_t shadeStyle = 0; // "BorShade" style: 1 box, 2 dip line, 0x8001 group frame ...
    int textLimit = 0;            // edit fields: characters that can be typed, 0 = no limit
};

enum DialogFlag : std::uint32_t {
    kDialogNone = 0,
    kDialogSystemMenu = 1u << 0,
    kDialogSizingBorder = 1u << 1,
};

struct DialogTemplate {
    int id;
    std::string_view caption;
    int x, y, cx, cy; // dialog units
    std::uint32_t flags = kDialogNone;
    std::vector<ControlTemplate> controls;
    std::string_view fontFace = {}; // empty: the window layer's dialog font
    int fontPoints = 0;
};

// The template of dialog resource `id` (400..409, 32512, 32513), or nullptr.
const DialogTemplate* findDialogTemplate(int id);

// Every dialog template, in resource-number order.
const std::vector<DialogTemplate>& allDialogTemplates();

} // namespace stochord::res
