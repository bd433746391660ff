// The names in the command tail of the program segment prefix, and the way
// out.
#include "platform/common/command_tail.h"
#include "platform/services.h"

// Placed at PSP offset 81h by the linker script.
extern "C" const char psp_command_tail[];

namespace platform {

bool command_line_names(const char** first, const char** second) {
    return dos::parse_command_tail(psp_command_tail, first, second);
}

void terminate(uint8_t return_code) {
    asm volatile("int $0x21" : : "a"(static_cast<uint16_t>(0x4C00 | return_code)));
    __builtin_unreachable();
}

}  // namespace platform
