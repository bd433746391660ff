// Source bytes to db text through a table of every value's text: a load and
// a store for each byte, and a test for the line's end only where it can
// fall. The host build links this form; the DOS build the smaller one that
// goes one character at a time. Both write the same text.
#include "converter/db_writer.h"

namespace converter {
namespace {

// A value's digits and its comma from the lowest byte up, and in the top
// byte their count.
constexpr uint64_t value_text(uint8_t value) {
    uint64_t text = 0;
    int count = 0;
    auto put = [&](int c) { text |= static_cast<uint64_t>(c) << (8 * count++); };
    if (value >= 100) put('0' + value / 100);
    if (value >= 10) put('0' + value / 10 % 10);
    put('0' + value % 10);
    put(',');
    return text | static_cast<uint64_t>(count) << 56;
}

struct ValueTexts {
    uint64_t of[256];
};

constexpr ValueTexts every_value_text() {
    ValueTexts texts = {};
    for (int v = 0; v < 256; ++v) texts.of[v] = value_text(static_cast<uint8_t>(v));
    return texts;
}

constexpr ValueTexts VALUE_TEXTS = every_value_text();

// After the prefix, this many values of any width leave the line, commas
// counted, at 4 + 16 * 4 = 68 characters at most: none of them can end it.
constexpr uint8_t VALUES_SHORT_OF_FULL = 16;
static_assert(4 + VALUES_SHORT_OF_FULL * 4 <= LINE_FULL);

// Where the text goes next, and the length of its line so far. Passed and
// returned by value, so that both stay in registers: the text's stores
// could alias the DbWriter's fields.
struct TextEnd {
    uint8_t* out;
    uint8_t line_length;
};

// One value's text and its comma, stored as one eight-byte word; what lies
// past the comma is overwritten by the text that follows.
[[gnu::always_inline]] inline uint8_t* put_value(uint8_t* out, uint8_t value) {
    uint64_t text = VALUE_TEXTS.of[value];
    // A line starts at the full buffer's end at the latest, and its last
    // value LINE_FULL characters on: that value's word must fit the spare room.
    static_assert(LINE_FULL + sizeof text <= OUT_BUFFER_SPARE, "a word stored past the buffer");
    __builtin_memcpy(out, &text, sizeof text);
    return out + (text >> 56);
}

// The full buffer is written; what ran past it starts the next.
uint8_t* carry_over(uint8_t* out) {
    write_full_buffer();
    const uint8_t* over = out_buffer + OUT_BUFFER_SIZE;
    uint8_t* front = out_buffer;
    while (over != out) *front++ = *over++;
    return front;
}

// Values up to the one that fills the line, which gets CR LF in place of
// its comma; or up to `end` if the line is still open there.
TextEnd put_line(TextEnd t, const uint8_t** from, const uint8_t* end) {
    const uint8_t* source = *from;
    uint8_t* out = t.out;
    // The line is full once its text, commas counted, runs past here.
    uint8_t* const full_past = t.out + (LINE_FULL - t.line_length);
    if (t.line_length == 0) {
        __builtin_memcpy(out, " db ", 4);
        out += 4;
    }
    bool only_the_prefix = full_past - out == LINE_FULL - 4;
    if (only_the_prefix && end - source >= VALUES_SHORT_OF_FULL) {
#pragma GCC unroll 16
        for (uint8_t i = 0; i < VALUES_SHORT_OF_FULL; ++i) out = put_value(out, source[i]);
        source += VALUES_SHORT_OF_FULL;
    }
    while (source != end && out <= full_past) out = put_value(out, *source++);
    *from = source;
    if (out <= full_past) return {out, static_cast<uint8_t>(LINE_FULL - (full_past - out))};
    out[-1] = '\r';
    out[0] = '\n';
    return {out + 1, 0};
}

}  // namespace

// The buffer is written once the text has run past it, at the end of a line
// or of the call: the same writes as one character at a time would make.
void convert_bytes(const uint8_t* buffer, uint16_t n) {
    uint8_t* const full = out_buffer + OUT_BUFFER_SIZE;
    TextEnd t = {out_buffer + db_writer.out_count, db_writer.line_length};
    const uint8_t* const end = buffer + n;
    while (buffer != end) {
        t = put_line(t, &buffer, end);
        if (t.out > full) t.out = carry_over(t.out);
    }
    db_writer.out_count = static_cast<uint16_t>(t.out - out_buffer);
    db_writer.line_length = t.line_length;
}

}  // namespace converter
