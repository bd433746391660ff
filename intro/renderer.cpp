#include "intro/renderer.h"

#include "intro/scroll_state.h"
#include "platform/services.h"

namespace intro {
namespace {

constexpr uint16_t SPAN = platform::SCREEN_WIDTH - 1;  // 319 pixels moved

constexpr uint16_t ROW_STRIDE = 2 * platform::SCREEN_WIDTH;  // a blank row between

uint16_t row_offset(uint16_t first_row, uint8_t glyph_row) {
    return (first_row + 2 * glyph_row) * platform::SCREEN_WIDTH;
}

// For each glyph row k in turn, pixels 1 ... 319 of band row k go to pixels
// 0 ... 318 of row k of the band or title line that starts at `first_row`.
void copy_band_rows_left(uint16_t first_row) {
    platform::frame_copy_rows_forward(row_offset(first_row, 0), row_offset(BAND_FIRST_ROW, 0) + 1,
                                      SPAN, GLYPH_ROWS, ROW_STRIDE);
}

}  // namespace

StepResult frame_step() {
    copy_band_rows_left(BAND_FIRST_ROW);
    if (scroll_state.column_countdown == 0 &&
        fetch_next() == FETCH_END_OF_MESSAGE) {
        return STEP_END_OF_MESSAGE;
    }
    --scroll_state.column_countdown;
    plot_column();
    return STEP_CONTINUE;
}

FetchResult fetch_next() {
    uint8_t code = MessageText[scroll_state.text_position++];
    if (code == END_CODE) return FETCH_END_OF_MESSAGE;
    // A title code shows as one blank cell, and so does any code without a
    // glyph, rather than bytes outside the table. Signed, codes 128 and up
    // are below 32 too: 128's glyph is blank, like the space's.
    if (static_cast<int8_t>(code) < static_cast<int8_t>(FIRST_GLYPH_CODE)) {
        if (code <= TITLE_CODE_3) stamp_title(code);
        code = ' ';
    }
    const uint8_t* glyph = glyph_for(code);
    for (uint8_t k = 0; k < GLYPH_ROWS; ++k) scroll_state.glyph_columns[k] = glyph[k];
    scroll_state.column_countdown = 8;
    return GLYPH_LOADED;
}

// Runs after this frame's shift, so the title gets the band as it stood at
// the end of the previous frame, two pixels further left; pixel 319 of a
// title row is never written.
void stamp_title(uint8_t title) {
    copy_band_rows_left(TITLE_FIRST_ROW[title]);
}

void plot_column() {
    for (uint8_t k = 0; k < GLYPH_ROWS; ++k) {
        uint8_t row = scroll_state.glyph_columns[k];
        bool lit = (row & 0x80) != 0;
        scroll_state.glyph_columns[k] = static_cast<uint8_t>((row << 1) | (row >> 7));
        platform::frame_write(row_offset(BAND_FIRST_ROW, k) + RIGHT_EDGE,
                              lit ? LIT_INDEX : DARK_INDEX);
    }
}

}  // namespace intro
