// The scroller's constant data and its one working record.
#pragma once

#include <stdint.h>

namespace intro {

// Byte values of MessageText below 32 are control codes.
constexpr uint8_t END_CODE = 0;
constexpr uint8_t TITLE_CODE_1 = 1;
constexpr uint8_t TITLE_CODE_2 = 2;
constexpr uint8_t TITLE_CODE_3 = 3;

constexpr uint16_t MESSAGE_LENGTH = 1334;
constexpr uint8_t FIRST_GLYPH_CODE = 32;
constexpr uint8_t LAST_GLYPH_CODE = 128;
constexpr uint8_t GLYPH_ROWS = 8;
constexpr uint16_t GLYPH_COUNT = LAST_GLYPH_CODE - FIRST_GLYPH_CODE + 1;

extern const uint8_t MessageText[MESSAGE_LENGTH];
// Row r of code c is byte 8 * (c - 32) + r; bit 7 is the leftmost pixel.
extern const uint8_t GlyphTable[GLYPH_COUNT * GLYPH_ROWS];

struct ScrollState {
    uint8_t glyph_columns[GLYPH_ROWS];  // rotated left one bit per column shown
    uint8_t column_countdown;           // 0: the next frame fetches a byte
    uint16_t text_position;             // next MessageText index to fetch
};

extern ScrollState scroll_state;

// The 8 rows of a code in 32 ... 128.
const uint8_t* glyph_for(uint8_t code);
void reset_scroll_state();

}  // namespace intro
