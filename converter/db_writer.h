// Source bytes to " db " lines of decimal values, through the output buffer
// that holds the text until it goes to the destination.
#pragma once

#include <stdint.h>

#include "platform/services.h"

namespace converter {

// A line ends after the value that brings it to this many characters.
constexpr uint8_t LINE_FULL = 71;
// The most one line takes: up to LINE_FULL characters with the last comma,
// one more value of three digits that ends it, CR LF.
constexpr uint8_t MOST_PER_LINE = LINE_FULL + 3 + 2;
// Room past the full buffer: a form of convert_bytes may put up to a line
// there, in stores of eight bytes, before it writes the full buffer.
constexpr uint8_t OUT_BUFFER_SPARE = MOST_PER_LINE + 8;

// The buffer's size is the build's choice (small_out_buffer.cpp or
// large_out_buffer.cpp): every write but the last is this many bytes.
extern const uint16_t OUT_BUFFER_SIZE;
// Text not yet written: OUT_BUFFER_SIZE + OUT_BUFFER_SPARE bytes. What runs
// past OUT_BUFFER_SIZE moves to the front once the full buffer is written.
extern uint8_t out_buffer[];

struct DbWriter {
    uint16_t out_count;                   // bytes held, 0 ... OUT_BUFFER_SIZE
    uint8_t line_length;                  // characters since the last line break
    platform::FileHandle dest_handle;     // set by the driver once created
};

extern DbWriter db_writer;

// Empties the buffer and starts a new line.
void reset_db_writer();

// Writes the full buffer and empties it; a short or failed write ends the run.
void write_full_buffer();

// The buffer goes out only when full and one more character arrives, so it
// always holds the last character emitted. Inline: it runs for every
// character of the text.
inline void emit_char(char c) {
    if (db_writer.out_count == OUT_BUFFER_SIZE) write_full_buffer();
    out_buffer[db_writer.out_count++] = static_cast<uint8_t>(c);
    ++db_writer.line_length;
}

void emit_line_prefix();
void emit_line_break();
void emit_value(uint8_t value);
// n is 0 ... 256.
void convert_bytes(const uint8_t* buffer, uint16_t n);
// Drops the comma after the last value, ends the line and writes the rest.
void finish_output();

}  // namespace converter
