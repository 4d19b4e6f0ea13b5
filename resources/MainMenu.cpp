#include "resources/CommandIds.h"
#include "resources/MenuTemplate.h"

namespace stochord::res {

const MenuTemplate& mainMenuTemplate()
{
    // Save and Save As start grayed: there is no file name and nothing to save
    // yet; Export Take as Audio until there is a take.
    static const MenuTemplate menu{
        "MN_STOCHORD",
        {
            {"&File",
             {
                 {CM_NEW, "&New\tCtrl+N"},
                 {CM_OPEN, "&Open...\tCtrl+O"},
                 {CM_SAVE, "&Save\tCtrl+S", true},
                 {CM_SAVEAS, "Save &as...\tCtrl+A", true},
                 {CM_LEARN_MIDI, "&Learn from MIDI File..."},
                 {CM_EXPORT_AUDIO, "Export Take as A&udio...", true},
                 {0, ""},
                 {CM_EXIT, "E&xit\tAlt+F4"},
             }},
            {"&Edit",
             {
                 // Their texts name the step (see historyMenuFor); grayed while there is none.
                 {CM_UNDO, "&Undo\tCtrl+Z", true},
                 {CM_REDO, "Re&do\tCtrl+Y", true},
                 {0, ""},
                 {CM_RANDOM, "&Random Probabilities...\tCtrl+R"},
                 {CM_CONDITIONAL, "Conditional &Probabilities...\tCtrl+P"},
                 {CM_SOUND_OUTPUT, "&Sound Output..."},
                 {0, ""},
                 // What key names call MIDI key 60; one of the three is checked.
                 {CM_KEY_NAMES_C5, "Middle C Named C&5"},
                 {CM_KEY_NAMES_C4, "Middle C Named C&4"},
                 {CM_KEY_NAMES_C3, "Middle C Named C&3"},
             }},
            // Grayed until there is a take, but for Generate.
            {"&Take",
             {
                 {CM_TAKE_GENERATE, "&Generate\tF5"},
                 {CM_TAKE_PLAY_STOP, "Pla&y/Stop\tSpace", true},
                 {0, ""},
                 {CM_TAKE_PREVIOUS, "&Previous Take\tAlt+Left", true},
                 {CM_TAKE_NEXT, "&Next Take\tAlt+Right", true},
                 {CM_TAKE_PLAY, "Play Take &Again", true},
                 {CM_TAKE_EXPORT, "&Export Take as MIDI...", true},
                 {CM_TAKE_HISTORY, "Take &History...", true},
                 {0, ""},
                 {CM_TAKE_RELEASE_ALL, "&Release Kept Tracks", true},
             }},
            {"&Help",
             {
                 {CM_HELPINDEX, "&Index\tF1"},
                 {CM_ABOUT, "&About Stochord..."},
             }},
        },
    };
    return menu;
}

const AcceleratorTable& mainAccelerators()
{
    // Character entries hold the control character the combination types, so Shift makes no difference.
    // The order is the table's own and is kept.
    static const AcceleratorTable table{
        "AC_STOCHORD",
        {
            {AcceleratorKind::Character, 15, false, CM_OPEN},
            {AcceleratorKind::Character, 14, false, CM_NEW},
            {AcceleratorKind::VirtualKey, 4, true, CM_EXIT},
            {AcceleratorKind::Character, 1, false, CM_SAVEAS},
            {AcceleratorKind::Character, 19, false, CM_SAVE},
            {AcceleratorKind::VirtualKey, 1, false, CM_HELPINDEX},
            {AcceleratorKind::VirtualKey, 5, false, CM_TAKE_GENERATE},
            {AcceleratorKind::Character, 16, false, CM_CONDITIONAL},
            {AcceleratorKind::Character, 18, false, CM_RANDOM},
            // Ctrl+Shift+Z before Ctrl+Z, which would take it too.
            {AcceleratorKind::ShiftedCharacter, 26, false, CM_REDO},
            {AcceleratorKind::Character, 26, false, CM_UNDO},
            {AcceleratorKind::Character, 25, false, CM_REDO},
            {AcceleratorKind::ArrowKey, kArrowLeft, true, CM_TAKE_PREVIOUS},
            {AcceleratorKind::ArrowKey, kArrowRight, true, CM_TAKE_NEXT},
        },
    };
    return table;
}

} // namespace stochord::res
