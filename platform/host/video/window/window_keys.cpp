#include "platform/host/video/window/window_keys.h"

namespace host {
namespace {

// Modifier and lock keys, Print Screen and Pause: alone they put nothing in
// the BIOS keyboard buffer. F11 is the desktop's and browsers' fullscreen key.
bool makes_no_keystroke(SDL_Scancode key) {
    switch (key) {
    case SDL_SCANCODE_LSHIFT: case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_LCTRL:  case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_LALT:   case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_LGUI:   case SDL_SCANCODE_RGUI:
    case SDL_SCANCODE_MODE:   // AltGr on some layouts
    case SDL_SCANCODE_CAPSLOCK: case SDL_SCANCODE_NUMLOCKCLEAR:
    case SDL_SCANCODE_SCROLLLOCK:
    case SDL_SCANCODE_PRINTSCREEN: case SDL_SCANCODE_PAUSE:
    case SDL_SCANCODE_F11:
        return true;
    default:
        return false;
    }
}

}  // namespace

KeyMeaning key_meaning(SDL_Scancode key, uint16_t modifiers, bool repeat) {
    bool enter = key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER;
    if (enter && (modifiers & KMOD_ALT)) {
        return repeat ? KeyMeaning::NOTHING : KeyMeaning::TOGGLE_FULLSCREEN;
    }
    // With Ctrl or the Windows key held a key is a shortcut of the desktop's
    // (or, in the page, of the browser's), not the program's.
    if (modifiers & (KMOD_CTRL | KMOD_GUI)) return KeyMeaning::NOTHING;
    if (makes_no_keystroke(key)) return KeyMeaning::NOTHING;
    return KeyMeaning::KEYSTROKE;
}

}  // namespace host
