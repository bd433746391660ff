#include "platform/host/video/terminal/cell_painter.h"

#include <cstdio>

#include "platform/host/vga_palette.h"

namespace host {
namespace {

void append_colour(std::string& out, int layer, uint8_t index) {
    Rgb c = vga_default_colour(index);
    char escape[24];
    int n = std::snprintf(escape, sizeof escape, "\x1b[%d;2;%u;%u;%um", layer, c.r, c.g, c.b);
    out.append(escape, n);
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
                append_colour(out, 48, cell.background);
                background = cell.background;
            }
            if (cell.dots && cell.foreground != foreground) {
                append_colour(out, 38, cell.foreground);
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
