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
// Its two pieces, for a backend that cannot wait inside the program: it
// calls intro_frame() once for each retrace instead.
void intro_start();
void intro_frame(EndPolicy policy);
[[noreturn]] void leave();

}  // namespace intro
