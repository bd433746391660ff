// Which keys pressed in the window reach the program as a keystroke.
#include <gtest/gtest.h>

#include <ostream>

#include "platform/host/video/window/window_keys.h"

namespace {

using host::KeyMeaning;

struct KeyCase {
    const char* name;
    SDL_Scancode key;
    uint16_t modifiers;
    bool repeat;
    KeyMeaning meaning;
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class WindowKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(WindowKeys, MeanWhatAPcKeyboardMeans) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(host::key_meaning(c.key, c.modifiers, c.repeat), c.meaning);
}

constexpr KeyMeaning KEY = KeyMeaning::KEYSTROKE, NOTHING = KeyMeaning::NOTHING,
                     FULLSCREEN = KeyMeaning::TOGGLE_FULLSCREEN;

// A modifier's own key event already carries its modifier bit, as SDL
// reports it.
const KeyCase CASES[] = {
    {"Letter", SDL_SCANCODE_A, KMOD_NONE, false, KEY},
    {"Space", SDL_SCANCODE_SPACE, KMOD_NONE, false, KEY},
    {"Escape", SDL_SCANCODE_ESCAPE, KMOD_NONE, false, KEY},
    {"FunctionKey", SDL_SCANCODE_F1, KMOD_NONE, false, KEY},
    {"ArrowKey", SDL_SCANCODE_LEFT, KMOD_NONE, false, KEY},
    {"EnterAlone", SDL_SCANCODE_RETURN, KMOD_NONE, false, KEY},
    {"KeypadEnterAlone", SDL_SCANCODE_KP_ENTER, KMOD_NONE, false, KEY},
    {"ShiftedLetter", SDL_SCANCODE_A, KMOD_LSHIFT, false, KEY},
    {"ControlC", SDL_SCANCODE_C, KMOD_LCTRL, false, KEY},
    {"AltLetter", SDL_SCANCODE_X, KMOD_LALT, false, KEY},
    {"ShiftEnter", SDL_SCANCODE_RETURN, KMOD_LSHIFT, false, KEY},
    {"RepeatedLetter", SDL_SCANCODE_A, KMOD_NONE, true, KEY},
    {"LeftShiftAlone", SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, false, NOTHING},
    {"RightShiftAlone", SDL_SCANCODE_RSHIFT, KMOD_RSHIFT, false, NOTHING},
    {"LeftControlAlone", SDL_SCANCODE_LCTRL, KMOD_LCTRL, false, NOTHING},
    {"RightControlAlone", SDL_SCANCODE_RCTRL, KMOD_RCTRL, false, NOTHING},
    {"LeftAltAlone", SDL_SCANCODE_LALT, KMOD_LALT, false, NOTHING},
    {"AltGrAlone", SDL_SCANCODE_RALT, KMOD_RALT, false, NOTHING},
    {"ModeSwitchAlone", SDL_SCANCODE_MODE, KMOD_MODE, false, NOTHING},
    {"WindowsKeyAlone", SDL_SCANCODE_LGUI, KMOD_LGUI, false, NOTHING},
    {"RightWindowsKeyAlone", SDL_SCANCODE_RGUI, KMOD_RGUI, false, NOTHING},
    {"ShiftHeldWithControl", SDL_SCANCODE_LSHIFT, KMOD_LSHIFT | KMOD_LCTRL, false, NOTHING},
    {"CapsLock", SDL_SCANCODE_CAPSLOCK, KMOD_NONE, false, NOTHING},
    {"NumLock", SDL_SCANCODE_NUMLOCKCLEAR, KMOD_NONE, false, NOTHING},
    {"ScrollLock", SDL_SCANCODE_SCROLLLOCK, KMOD_NONE, false, NOTHING},
    {"PrintScreen", SDL_SCANCODE_PRINTSCREEN, KMOD_NONE, false, NOTHING},
    {"Pause", SDL_SCANCODE_PAUSE, KMOD_NONE, false, NOTHING},
    {"LeftAltEnter", SDL_SCANCODE_RETURN, KMOD_LALT, false, FULLSCREEN},
    {"RightAltEnter", SDL_SCANCODE_RETURN, KMOD_RALT, false, FULLSCREEN},
    {"AltKeypadEnter", SDL_SCANCODE_KP_ENTER, KMOD_LALT, false, FULLSCREEN},
    {"AltShiftEnter", SDL_SCANCODE_RETURN, KMOD_LALT | KMOD_LSHIFT, false, FULLSCREEN},
    {"AltEnterWithNumLockOn", SDL_SCANCODE_RETURN, KMOD_LALT | KMOD_NUM, false, FULLSCREEN},
    // Holding Alt+Enter must not flip the window back and forth.
    {"AltEnterRepeating", SDL_SCANCODE_RETURN, KMOD_LALT, true, NOTHING},
};

INSTANTIATE_TEST_SUITE_P(Keys, WindowKeys, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<KeyCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
