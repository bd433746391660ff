// Source bytes to db text, a word's worth of bytes at a time: their digits
// are found together (digit_lanes.h), and each byte's text goes into the
// buffer whole, without a check for each character. A text that runs past
// the buffer's 256 bytes is what emit_char would have met: the full buffer
// is written and the characters beyond it start the next.
#include "converter/db_writer.h"
#include "converter/digit_lanes.h"

namespace converter {
namespace {

// Where the text goes next and the line's length so far. Passed and
// returned by value, so that both stay in registers: the text's stores
// could alias the DbWriter's fields.
struct Putting {
    uint8_t* out;
    uint8_t line_length;
};

// The next bytes, up to a word's worth, with their digits.
struct Word {
    LaneDigits digits;
    uint8_t count;
};

// The first byte in the lowest lane. A whole word's worth is its own,
// unrolled case, which the compiler makes one load.
Lanes load_lanes(const uint8_t* from, uint8_t count) {
    Lanes values = 0;
    if (count == LANE_COUNT) {
#pragma GCC unroll 8
        for (uint8_t i = 0; i < LANE_COUNT; ++i) values |= static_cast<Lanes>(from[i]) << (8 * i);
    } else {
        for (uint8_t i = 0; i < count; ++i) values |= static_cast<Lanes>(from[i]) << (8 * i);
    }
    return values;
}

Word take_word(const uint8_t** from, const uint8_t* end) {
    uint8_t count = end - *from < LANE_COUNT ? static_cast<uint8_t>(end - *from) : LANE_COUNT;
    Word word = {split_digits(load_lanes(*from, count)), count};
    *from += count;
    return word;
}

[[gnu::always_inline]] inline Putting put_line_prefix(Putting p) {
    p.out[0] = ' ';
    p.out[1] = 'd';
    p.out[2] = 'b';
    p.out[3] = ' ';
    return {p.out + 4, 4};
}

// A value that brought the line to LINE_FULL or more ends it: CR LF in
// place of its comma.
[[gnu::always_inline]] inline Putting end_full_line(Putting p) {
    if (p.line_length - 1 < LINE_FULL) return p;
    p.out[-1] = '\r';
    p.out[0] = '\n';
    return {p.out + 1, 0};
}

// The full buffer is written; what ran over starts the next.
Putting carry_over(Putting p) {
    write_full_buffer();
    uint8_t* over = db_writer.out_buffer + OUT_BUFFER_SIZE;
    uint8_t* out = db_writer.out_buffer;
    while (over != p.out) *out++ = *over++;
    return {out, p.line_length};
}

// A word's digits as characters, and where in each byte's text its tens
// and units go: after the digits shown before them. Found for all lanes at
// once.
struct WordText {
    Lanes hundreds, tens, units, tens_at, units_at;
};

// 1 in each lane that is not 0. Digit lanes hold at most 11, even or'ed
// together, so adding 7Fh cannot carry out of them.
Lanes nonzero_lanes(Lanes small_lanes) {
    return ((small_lanes + in_every_lane(0x7F)) & LANE_HIGH_BITS) >> 7;
}

WordText word_text(const LaneDigits& d) {
    Lanes tens_at = nonzero_lanes(d.hundreds);
    return {d.hundreds + in_every_lane('0'), d.tens + in_every_lane('0'),
            d.units + in_every_lane('0'), tens_at, tens_at + nonzero_lanes(d.hundreds | d.tens)};
}

// Every digit is stored, but the place moves on only past those shown; the
// comma after the value is stored too.
Putting put_word(Putting p, Word word) {
    uint8_t* const full = db_writer.out_buffer + OUT_BUFFER_SIZE;
    WordText text = word_text(word.digits);
    for (; word.count != 0; --word.count) {
        if (p.line_length == 0) p = put_line_prefix(p);
        uint8_t tens_at = static_cast<uint8_t>(text.tens_at);
        uint8_t units_at = static_cast<uint8_t>(text.units_at);
        uint8_t length = static_cast<uint8_t>(units_at + 2);
        p.out[0] = static_cast<uint8_t>(text.hundreds);
        p.out[tens_at] = static_cast<uint8_t>(text.tens);
        p.out[units_at] = static_cast<uint8_t>(text.units);
        p.out[units_at + 1] = ',';
        p = end_full_line({p.out + length, static_cast<uint8_t>(p.line_length + length)});
        if (p.out > full) p = carry_over(p);
        text.hundreds >>= 8;
        text.tens >>= 8;
        text.units >>= 8;
        text.tens_at >>= 8;
        text.units_at >>= 8;
    }
    return p;
}

}  // namespace

// The next word's subtractions are started before this word's text is put,
// so that the two overlap.
void convert_bytes(const uint8_t* buffer, uint16_t n) {
    Putting p = {db_writer.out_buffer + db_writer.out_count, db_writer.line_length};
    const uint8_t* const end = buffer + n;
    for (Word next = take_word(&buffer, end); next.count != 0;) {
        Word word = next;
        next = take_word(&buffer, end);
        p = put_word(p, word);
    }
    db_writer.out_count = static_cast<uint16_t>(p.out - db_writer.out_buffer);
    db_writer.line_length = p.line_length;
}

}  // namespace converter
