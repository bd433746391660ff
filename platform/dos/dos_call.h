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

// Reads both files on from where they stand to their ends: true when they
// hold the same bytes.
bool same_bytes(uint16_t first, uint16_t second);

}  // namespace dos
