#include "platform/common/command_tail.h"

namespace dos {
namespace {

// The tail copied position for position, each name's end replaced by NUL.
char name_text[TAIL_BOUND];
uint8_t position;

bool ends_name(char c) { return c == ' ' || c == '\r'; }

// False when the spaces run to the bound or to the CR: no name follows.
bool skip_spaces(const char* tail) {
    while (position < TAIL_BOUND && tail[position] == ' ') ++position;
    return position < TAIL_BOUND && tail[position] != '\r';
}

// False when the name runs to the bound.
bool copy_name(const char* tail) {
    while (position < TAIL_BOUND) {
        char c = tail[position];
        if (ends_name(c)) {
            name_text[position] = '\0';
            return true;
        }
        name_text[position++] = c;
    }
    return false;
}

}  // namespace

bool parse_command_tail(const char* tail, const char** source, const char** dest) {
    position = 0;
    if (!skip_spaces(tail)) return false;
    uint8_t source_at = position;
    // A CR after the first name fails at the skip: no second name follows.
    if (!copy_name(tail) || !skip_spaces(tail)) return false;
    uint8_t dest_at = position;
    if (!copy_name(tail)) return false;
    *source = name_text + source_at;
    *dest = name_text + dest_at;
    return true;
}

}  // namespace dos
