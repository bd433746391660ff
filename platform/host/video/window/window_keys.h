// What a key pressed in the window means to the program. On a PC a modifier
// or lock key alone puts nothing in the BIOS keyboard buffer, and neither do
// Print Screen and Pause; Alt+Enter belongs to the window, not the program,
// and so do keys with Ctrl or the Windows key held. The web page follows
// the same rule: tests/support/key_cases.txt is the table both are tested
// with.
#pragma once

#include <SDL.h>

namespace host {

enum class KeyMeaning { KEYSTROKE, TOGGLE_FULLSCREEN, NOTHING };

KeyMeaning key_meaning(SDL_Scancode key, uint16_t modifiers, bool repeat);

}  // namespace host
