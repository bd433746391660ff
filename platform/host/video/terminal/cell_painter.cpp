#include "platform/host/video/terminal/cell_painter.h"

#include <cstdio>

#include "platform/common/vga_palette.h"

namespace host {
namespace {

int squared_distance(Rgb a, Rgb b) {
    int r = a.r - b.r, g = a.g - b.g, blue = a.b - b.b;
    return r * r + g * g + blue * blue;
}

// The xterm palette's entries 16 to 255 have fixed colours, unlike 0 to 15,
// which each terminal's theme sets: a 6 x 6 x 6 cube, then 24 greys.
Rgb xterm_colour(int entry) {
    static constexpr uint8_t CUBE_LEVELS[6] = {0, 95, 135, 175, 215, 255};
    if (entry >= 232) {
        uint8_t grey = static_cast<uint8_t>(8 + 10 * (entry - 232));
        return {grey, grey, grey};
    }
    int cube = entry - 16;
    return {CUBE_LEVELS[cube / 36], CUBE_LEVELS[cube / 6 % 6], CUBE_LEVELS[cube % 6]};
}

int nearest_xterm_entry(Rgb colour) {
    int best = 16;
    for (int entry = 17; entry < 256; ++entry)
        if (squared_distance(xterm_colour(entry), colour) <
            squared_distance(xterm_colour(best), colour))
            best = entry;
    return best;
}

// The eight SGR colours are the VGA's first eight in another order; the
// scroller's black and light grey are exactly two of them.
int nearest_sgr_colour(Rgb colour) {
    static constexpr int SGR_OF_VGA[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    int best = 0;
    for (int index = 1; index < 8; ++index)
        if (squared_distance(vga_default_colour(index), colour) <
            squared_distance(vga_default_colour(best), colour))
            best = index;
    return SGR_OF_VGA[best];
}

void append_move(std::string& out, int row, int column) {
    char escape[16];
    int n = std::snprintf(escape, sizeof escape, "\x1b[%d;%dH", row + 1, column + 1);
    out.append(escape, n);
}

// A one-colour cell is a space; any other is U+2800 plus its dot bits.
void append_character(std::string& out, uint8_t dots) {
    if (dots == 0) {
        out += ' ';
        return;
    }
    out += '\xe2';
    out += static_cast<char>(0xa0 | dots >> 6);
    out += static_cast<char>(0x80 | (dots & 0x3f));
}

}  // namespace

void CellPainter::append_colour(std::string& out, bool foreground, uint8_t index) const {
    Rgb c = vga_default_colour(index);
    int layer = foreground ? 38 : 48;
    char escape[24];
    int n = 0;
    switch (colours_) {
    case ColourDepth::DIRECT_24_BIT:
        n = std::snprintf(escape, sizeof escape, "\x1b[%d;2;%u;%u;%um", layer, c.r, c.g, c.b);
        break;
    case ColourDepth::PALETTE_256:
        n = std::snprintf(escape, sizeof escape, "\x1b[%d;5;%dm", layer, nearest_xterm_entry(c));
        break;
    case ColourDepth::EIGHT:
        n = std::snprintf(escape, sizeof escape, "\x1b[%dm", layer - 8 + nearest_sgr_colour(c));
        break;
    }
    out.append(escape, n);
}

void CellPainter::paint(const BrailleCell* cells, int top, int left, std::string& out) {
    int foreground = -1, background = -1;  // as the terminal has them now
    for (int row = 0; row < CELL_ROWS; ++row) {
        bool cursor_here = false;  // just after the last cell written
        for (int column = 0; column < CELL_COLUMNS; ++column) {
            int at = row * CELL_COLUMNS + column;
            const BrailleCell& cell = cells[at];
            if (known_ && cell == painted_[at]) {
                cursor_here = false;
                continue;
            }
            if (!cursor_here) append_move(out, top + row, left + column);
            if (cell.background != background) {
                append_colour(out, false, cell.background);
                background = cell.background;
            }
            if (cell.dots && cell.foreground != foreground) {
                append_colour(out, true, cell.foreground);
                foreground = cell.foreground;
            }
            append_character(out, cell.dots);
            painted_[at] = cell;
            cursor_here = true;
        }
    }
    known_ = true;
}

}  // namespace host
