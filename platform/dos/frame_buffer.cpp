// The mode-13h frame buffer through FS, which the start-up code points at
// segment A000h. String copies need ES there too, so it is lent briefly and
// given back: the compiler's own code relies on ES = DS.
#include "platform/services.h"

namespace platform {

void frame_write(uint16_t offset, uint8_t index) {
    asm volatile("movb %1, %%fs:(%0)" : : "b"(offset), "q"(index) : "memory");
}

// rep movsb runs in increasing offsets one byte at a time, so an overlapping
// copy to the left reads each byte before it is overwritten. ES is lent once
// for all the rows.
void frame_copy_rows_forward(uint16_t dest, uint16_t source, uint16_t count, uint8_t rows,
                             uint16_t stride) {
    uint16_t gap = stride - count;
    asm volatile(
        "pushw %%es\n\t"
        "pushw %%fs\n\t"
        "popw %%es\n"
        "1:\n\t"
        "movw %[count], %%cx\n\t"
        "rep movsb %%fs:(%%si), %%es:(%%di)\n\t"
        "addw %[gap], %%si\n\t"
        "addw %[gap], %%di\n\t"
        "decb %[rows]\n\t"
        "jnz 1b\n\t"
        "popw %%es"
        : "+D"(dest), "+S"(source), [rows] "+q"(rows)
        : [count] "r"(count), [gap] "r"(gap)
        : "cx", "memory", "cc");
}

void frame_fill(uint16_t offset, uint8_t index, uint16_t count) {
    asm volatile(
        "pushw %%es\n\t"
        "pushw %%fs\n\t"
        "popw %%es\n\t"
        "rep stosb %%al, %%es:(%%di)\n\t"
        "popw %%es"
        : "+D"(offset), "+c"(count)
        : "a"(index)
        : "memory");
}

}  // namespace platform
