// The entry shared by scrloop and scronce: screen set-up, retrace pacing,
// the key check and the end-of-text policy.
#pragma once

#include <stdint.h>

namespace intro {

enum EndPolicy : uint8_t {
    LOOP,  // clear the screen and start the message over
    ONCE,  // return to DOS at the end of the message
};

// Start-up, then frames for ever.
[[noreturn]] void intro_main(EndPolicy policy);
// The same two pieces on their own, for a backend that cannot wait in a loop
// and calls the frame once per retrace instead.
void intro_start();
void intro_frame(EndPolicy policy);
[[noreturn]] void leave();

}  // namespace intro
