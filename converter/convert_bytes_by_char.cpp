// Source bytes to db text one character at a time through emit_char: the
// smallest form, for the DOS build, where every byte of the program counts.
// The host build links the word-at-a-time form, which writes the same text.
#include "converter/db_writer.h"

namespace converter {

void convert_bytes(const uint8_t* buffer, uint16_t n) {
    for (uint16_t i = 0; i < n; ++i) {
        if (db_writer.line_length == 0) emit_line_prefix();
        emit_value(buffer[i]);
        if (db_writer.line_length >= LINE_FULL)
            emit_line_break();
        else
            emit_char(',');
    }
}

}  // namespace converter
