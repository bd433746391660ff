#include "tests/support/intro_model.h"

#include "intro/scroll_state.h"

using namespace intro;

namespace {

bool is_title_code(uint8_t code) { return code >= TITLE_CODE_1 && code <= TITLE_CODE_3; }

uint8_t shown_code(int cell) {
    uint8_t code = MessageText[cell];
    return is_title_code(code) ? ' ' : code;
}

// Colour of message column `column` (8 per cell, leftmost first), glyph row k.
uint8_t stream_pixel(int column, int k) {
    if (column < 0) return 0;
    uint8_t row = glyph_for(shown_code(column / 8))[k];
    return (row >> (7 - column % 8)) & 1 ? 7 : 0;
}

// Band pixel x of glyph row k after frame n.
uint8_t band_pixel(uint32_t n, int x, int k) {
    return stream_pixel(x + static_cast<int>(n) - SCREEN_W, k);
}

void draw_band(Frame& screen, uint32_t n) {
    for (int k = 0; k < 8; ++k)
        for (int x = 0; x < SCREEN_W; ++x) screen[pixel_at(BAND_ROW, k, x)] = band_pixel(n, x, k);
}

// Stamped in frame `stamp_frame`: the band after the frame before, moved
// two pixels left, its last column doubled at 318; 319 stays black.
void draw_title(Frame& screen, uint32_t stamp_frame, int first_row) {
    for (int k = 0; k < 8; ++k)
        for (int x = 0; x < 319; ++x)
            screen[pixel_at(first_row, k, x)] =
                band_pixel(stamp_frame - 1, x + 2 > 319 ? 319 : x + 2, k);
}

}  // namespace

uint32_t end_frame() {
    int index = 0;
    while (MessageText[index] != END_CODE) ++index;
    return frame_fetching(index);
}

Frame screen_after(uint32_t n) {
    Frame screen(64000, 0);
    draw_band(screen, n);
    const int title_rows[] = {0, 24, 44, 64};
    for (int i = 0; MessageText[i] != END_CODE; ++i)
        if (is_title_code(MessageText[i]) && frame_fetching(i) <= n)
            draw_title(screen, frame_fetching(i), title_rows[MessageText[i]]);
    return screen;
}

Frame band_shifted(Frame screen) {
    for (int k = 0; k < 8; ++k) {
        uint8_t* row = &screen[pixel_at(BAND_ROW, k, 0)];
        for (int x = 0; x < 319; ++x) row[x] = row[x + 1];
    }
    return screen;
}

int lit_pixels(const Frame& f) {
    int lit = 0;
    for (uint8_t p : f) lit += p != 0;
    return lit;
}
