// One INT 21h call of the common shape: AX, BX, CX and DS:DX in, carry and
// AX out. Internal to the DOS backend.
#pragma once

#include <stdint.h>

namespace dos {

// True when DOS cleared carry; AX then goes to *result (untouched on failure).
inline bool call(uint16_t ax, uint16_t bx, uint16_t cx, const void* dx,
                 uint16_t* result) {
    bool failed;
    asm volatile("int $0x21"
                 : "+a"(ax), "=@ccc"(failed)
                 : "b"(bx), "c"(cx), "d"(dx)
                 : "memory");
    if (!failed) *result = ax;
    return !failed;
}

// Keeps DOS's canonical form of the name a file was opened by, for
// names_open_file(); DOS cannot tell a handle's name later.
void remember_open_name(const char* name, uint16_t handle);

}  // namespace dos
