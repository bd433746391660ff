// What a key pressed in the window means to the program. On a PC a modifier
// or lock key alone puts nothing in the BIOS keyboard buffer, and neither do
// Print Screen and Pause; Alt+Enter belongs to the window, not the program.
#pragma once

#include <SDL.h>

namespace host {

enum class KeyMeaning { KEYSTROKE, TOGGLE_FULLSCREEN, NOTHING };

KeyMeaning key_meaning(SDL_Scancode key, uint16_t modifiers, bool repeat);

}  // namespace host
