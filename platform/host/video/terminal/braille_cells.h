// The picture as 160 x 50 braille characters (U+2800 block), each showing
// 2 x 4 pixels: every pixel of mode 13h stays visible in a text terminal.
#pragma once

#include <cstdint>

#include "platform/services.h"

namespace host {

constexpr int CELL_COLUMNS = platform::SCREEN_WIDTH / 2;
constexpr int CELL_ROWS = platform::SCREEN_HEIGHT / 4;

struct BrailleCell {
    uint8_t dots;        // braille dot bits, 0 when the cell is one colour
    uint8_t foreground;  // palette index of the dots
    uint8_t background;  // palette index of the rest

    bool operator==(const BrailleCell& other) const {
        return dots == other.dots && foreground == other.foreground &&
               background == other.background;
    }
    bool operator!=(const BrailleCell& other) const { return !(*this == other); }
};

// The background is the cell's most frequent colour (the darker on a tie, so
// light text on black shows as lit dots); every other pixel is a dot, drawn
// in the most frequent of the remaining colours.
BrailleCell braille_cell(const uint8_t* frame, int column, int row);

}  // namespace host
