#pragma once
// Key codes delivered by the views. The back key (Android) and Escape share
// code 6, which is what the game's back handlers test for.
namespace engine {

enum class KeyCode : int {
    KEY_NONE = 0,
    KEY_PAUSE = 1,
    KEY_SCROLL_LOCK = 2,
    KEY_PRINT = 3,
    KEY_SYSREQ = 4,
    KEY_BREAK = 5,
    KEY_ESCAPE = 6,
    KEY_BACK = 6,
    KEY_BACKSPACE = 7,
    KEY_TAB = 8,
    KEY_RETURN = 9,
    KEY_SPACE = 10,
    KEY_F11 = 11,
    KEY_MENU = 12,
    KEY_LEFT_ARROW = 13,
    KEY_RIGHT_ARROW = 14,
    KEY_UP_ARROW = 15,
    KEY_DOWN_ARROW = 16,
};

}  // namespace engine
