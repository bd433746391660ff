// Turns the braille picture into terminal output: colour escapes of the
// terminal's depth and UTF-8, for the cells that differ from what the
// terminal already shows.
#pragma once

#include <string>

#include "platform/host/video/terminal/braille_cells.h"
#include "platform/host/video/terminal/terminal_abilities.h"

namespace host {

class CellPainter {
public:
    explicit CellPainter(ColourDepth colours = ColourDepth::DIRECT_24_BIT) : colours_(colours) {}
    // The screen has been cleared or changed: the next paint draws every cell.
    void forget() { known_ = false; }
    // Appends to `out` what brings the screen from the cells last painted to
    // `cells` (CELL_ROWS x CELL_COLUMNS, row by row), with the picture's top
    // left corner at 0-based terminal row `top`, column `left`.
    void paint(const BrailleCell* cells, int top, int left, std::string& out);

private:
    void append_colour(std::string& out, bool foreground, uint8_t index) const;

    ColourDepth colours_;
    BrailleCell painted_[CELL_ROWS * CELL_COLUMNS] = {};
    bool known_ = false;
};

}  // namespace host
