// Console output through DOS.
#include "platform/services.h"

namespace platform {

void display_output(char c) {
    uint16_t ax = 0x0200;  // DOS hands the character back in AL
    asm volatile("int $0x21" : "+a"(ax) : "d"(c) : "cc", "memory");
}

// DOS stops at the '$' itself.
void display_string(const char* dollar_text) {
    uint16_t ax = 0x0900;
    asm volatile("int $0x21" : "+a"(ax) : "d"(dollar_text) : "cc", "memory");
}

}  // namespace platform
