// The command tail in the program segment prefix, and the way out.
#include "platform/services.h"

// Placed at PSP offset 81h by the linker script.
extern "C" const char psp_command_tail[];

namespace platform {

const char* command_tail() { return psp_command_tail; }

void terminate(uint8_t return_code) {
    asm volatile("int $0x21" : : "a"(static_cast<uint16_t>(0x4C00 | return_code)));
    __builtin_unreachable();
}

}  // namespace platform
