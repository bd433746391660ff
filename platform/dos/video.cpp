// Video mode, keyboard status and the VGA input status register.
#include "platform/services.h"

namespace platform {

void set_video_mode(uint8_t mode) {
    uint16_t ax = mode;  // AH = 00h; some BIOSes return a byte in AL
    asm volatile("int $0x10" : "+a"(ax) : : "cc", "memory");
}

bool keystroke_waiting() {
    bool none_waiting;
    uint16_t ax = 0x0100;  // AH = 01h peeks, leaving the key in the buffer
    asm volatile("int $0x16" : "+a"(ax), "=@ccz"(none_waiting));
    return !none_waiting;
}

uint8_t read_input_status() {
    uint8_t status;
    asm volatile("inb %%dx, %%al" : "=a"(status) : "d"(uint16_t{0x3DA}));
    return status;
}

}  // namespace platform
