#include "platform/host/video/terminal/braille_cells.h"

#include "platform/common/vga_palette.h"
#include "platform/services.h"

namespace host {
namespace {

constexpr int FRAME_WIDTH = platform::SCREEN_WIDTH;

// Braille dot bits by pixel: dots 1-2-3-7 run down the left column,
// 4-5-6-8 down the right.
constexpr uint8_t DOT_BITS[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};

int brightness(uint8_t index) {
    Rgb c = vga_default_colour(index);
    return 299 * c.r + 587 * c.g + 114 * c.b;
}

bool darker(uint8_t a, uint8_t b) {
    int lit_a = brightness(a), lit_b = brightness(b);
    return lit_a < lit_b || (lit_a == lit_b && a < b);
}

// Of the eight pixels not equal to `except`, the most frequent colour; on a
// tie the darker one, then the lower index.
uint8_t commonest(const uint8_t pixels[8], int except) {
    uint8_t best = 0;
    int best_count = 0;
    for (int i = 0; i < 8; ++i) {
        uint8_t c = pixels[i];
        if (c == except) continue;
        int count = 0;
        for (int j = 0; j < 8; ++j) count += pixels[j] == c;
        if (count > best_count || (count == best_count && darker(c, best))) {
            best = c;
            best_count = count;
        }
    }
    return best;
}

}  // namespace

BrailleCell braille_cell(const uint8_t* frame, int column, int row) {
    uint8_t pixels[8];
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x)
            pixels[y * 2 + x] = frame[(row * 4 + y) * FRAME_WIDTH + column * 2 + x];
    uint8_t background = commonest(pixels, -1);
    uint8_t dots = 0;
    for (int i = 0; i < 8; ++i)
        if (pixels[i] != background) dots |= DOT_BITS[i / 2][i % 2];
    uint8_t foreground = dots ? commonest(pixels, background) : background;
    return {dots, foreground, background};
}

}  // namespace host
