#pragma once

namespace stochord {

// Menu commands of the main window, numbered as in the resource script.
inline constexpr int CM_RANDOM = 103;
inline constexpr int CM_NEW = 105;
inline constexpr int CM_OPEN = 106;
inline constexpr int CM_SAVE = 107;
inline constexpr int CM_SAVEAS = 108;
inline constexpr int CM_EXIT = 109;
inline constexpr int CM_HELPINDEX = 110;
inline constexpr int CM_ABOUT = 111;
inline constexpr int CM_CONDITIONAL = 113;
inline constexpr int CM_LEARN_MIDI = 114;
inline constexpr int CM_SOUND_OUTPUT = 115;
inline constexpr int CM_EXPORT_AUDIO = 125;
inline constexpr int CM_UNDO = 120;
inline constexpr int CM_REDO = 121;
// The Take menu.
inline constexpr int CM_TAKE_PREVIOUS = 130;
inline constexpr int CM_TAKE_NEXT = 131;
inline constexpr int CM_TAKE_PLAY = 132;
inline constexpr int CM_TAKE_EXPORT = 133;
inline constexpr int CM_TAKE_HISTORY = 134;
inline constexpr int CM_TAKE_RELEASE_ALL = 135;
inline constexpr int CM_TAKE_GENERATE = 136;
inline constexpr int CM_TAKE_PLAY_STOP = 137;
inline constexpr int CM_KEY_NAMES_C5 = 140;
inline constexpr int CM_KEY_NAMES_C4 = 141;
inline constexpr int CM_KEY_NAMES_C3 = 142;

// Sent by the conditional track dialog's key group when a key box changes.
inline constexpr int CM_KEYCLICKED = 31666;

// Dialog resources.
inline constexpr int DLG_ABOUT = 400;
inline constexpr int DLG_TRACK_VIEW = 401;
inline constexpr int DLG_RANDOM_TRACK = 402;
inline constexpr int DLG_RHYTHM = 403;
inline constexpr int DLG_MORE_ABOUT = 404;
inline constexpr int DLG_PLAY = 405;
inline constexpr int DLG_CONDITIONAL_TRACK = 406;
inline constexpr int DLG_CONDITIONAL_RHYTHM = 407;
inline constexpr int DLG_NOTE_EDIT = 408;
inline constexpr int DLG_TRANSITION_GRID = 409;
inline constexpr int DLG_SOUND_OUTPUT = 410;
inline constexpr int DLG_TAKE_HISTORY = 420;
// The Take History dialog's list of takes.
inline constexpr int kTakeHistoryList = 4201;
inline constexpr int DLG_FILE_OPEN = 32512;
inline constexpr int DLG_FILE_SAVE_AS = 32513;

// Icon and cursor resources.
inline constexpr int ICON_STOCHORD = 1000;
inline constexpr int CURSOR_BUSY = 1234;

} // namespace stochord
