#include "converter/db_writer.h"

#include "converter/messages.h"

namespace converter {

DbWriter db_writer;

namespace {

// A write that moves fewer bytes than asked loses text: the run ends here.
void write_out(uint16_t count) {
    uint16_t written;
    if (!platform::write_file(db_writer.dest_handle, out_buffer, count, &written) ||
        written != count)
        fail_with(WRITE_ERROR);
}

// One decimal place of `value` by subtracting `place` a fixed number of
// times (no branch to mispredict); shown, and returned so, once any earlier
// digit of the value was non-zero or this one is.
bool emit_digit(uint8_t* value, uint8_t place, uint8_t tries, bool shown) {
    char digit = '0';
    for (; tries != 0; --tries) {
        bool fits = *value >= place;
        *value -= fits ? place : 0;
        digit += fits;
    }
    shown = shown || digit != '0';
    if (shown) emit_char(digit);
    return shown;
}

}  // namespace

void reset_db_writer() {
    db_writer.out_count = 0;
    db_writer.line_length = 0;
}

void write_full_buffer() {
    write_out(OUT_BUFFER_SIZE);
    db_writer.out_count = 0;
}

void emit_line_prefix() {
    emit_char(' ');
    emit_char('d');
    emit_char('b');
    emit_char(' ');
}

void emit_line_break() {
    emit_char('\r');
    emit_char('\n');
    db_writer.line_length = 0;
}

void emit_value(uint8_t value) {
    bool shown = emit_digit(&value, 100, 2, false);
    emit_digit(&value, 10, 9, shown);
    emit_char(static_cast<char>('0' + value));
}

void finish_output() {
    uint16_t count = db_writer.out_count;
    if (count != 0 && out_buffer[count - 1] == ',') db_writer.out_count = count - 1;
    emit_line_break();
    write_out(db_writer.out_count);  // never empty: it ends with CR LF
}

}  // namespace converter
