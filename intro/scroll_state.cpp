#include "intro/scroll_state.h"

namespace intro {

ScrollState scroll_state;

const uint8_t* glyph_for(uint8_t code) {
    return &GlyphTable[(code - FIRST_GLYPH_CODE) * GLYPH_ROWS];
}

// glyph_columns is left alone: the first frame after a reset fetches a glyph
// before it plots.
void reset_scroll_state() {
    scroll_state.text_position = 0;
    scroll_state.column_countdown = 0;
}

}  // namespace intro
