// The terminal picture: 2 x 4 pixels to a braille cell, its dots and its two
// colours, and the escapes that bring the terminal up to date.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/host/video/terminal/braille_cells.h"
#include "platform/host/video/terminal/cell_painter.h"

namespace {

using host::BrailleCell;
using host::CELL_COLUMNS;
using host::CELL_ROWS;

constexpr uint8_t BLACK = 0, BLUE = 1, LIGHT_GREY = 7, WHITE = 15;
// Two more indices that the default palette makes black.
constexpr uint8_t GREY_RAMP_BLACK = 16, LAST_BLACK = 255;

struct Frame {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(320 * 200, BLACK);
    void set(int x, int y, uint8_t index) { pixels[y * 320 + x] = index; }
    // Paints the 2 x 4 pixels of cell (column, row) from a picture of four
    // strings of two characters: '.' black, '#' light grey, 'w' white, 'b' blue,
    // and the other blacks 'k' (16) and 'z' (255).
    void paint_cell(int column, int row, const char* const rows[4]) {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 2; ++x) {
                char c = rows[y][x];
                uint8_t index = c == '#'   ? LIGHT_GREY
                                : c == 'w' ? WHITE
                                : c == 'b' ? BLUE
                                : c == 'k' ? GREY_RAMP_BLACK
                                : c == 'z' ? LAST_BLACK
                                           : BLACK;
                set(column * 2 + x, row * 4 + y, index);
            }
    }
};

struct CellCase {
    const char* name;
    const char* rows[4];
    BrailleCell cell;
};

void PrintTo(const CellCase& c, std::ostream* out) {
    *out << c.name << " [" << c.rows[0] << "|" << c.rows[1] << "|" << c.rows[2] << "|"
         << c.rows[3] << "]";
}

// Dots 1, 2, 3, 7 run down the left column (bits 0, 1, 2, 6), dots 4, 5, 6, 8
// down the right (bits 3, 4, 5, 7).
const CellCase CELLS[] = {
    {"AllBlack", {"..", "..", "..", ".."}, {0x00, BLACK, BLACK}},
    {"AllGrey", {"##", "##", "##", "##"}, {0x00, LIGHT_GREY, LIGHT_GREY}},
    {"TopLeftIsDot1", {"#.", "..", "..", ".."}, {0x01, LIGHT_GREY, BLACK}},
    {"SecondLeftIsDot2", {"..", "#.", "..", ".."}, {0x02, LIGHT_GREY, BLACK}},
    {"ThirdLeftIsDot3", {"..", "..", "#.", ".."}, {0x04, LIGHT_GREY, BLACK}},
    {"TopRightIsDot4", {".#", "..", "..", ".."}, {0x08, LIGHT_GREY, BLACK}},
    {"SecondRightIsDot5", {"..", ".#", "..", ".."}, {0x10, LIGHT_GREY, BLACK}},
    {"ThirdRightIsDot6", {"..", "..", ".#", ".."}, {0x20, LIGHT_GREY, BLACK}},
    {"BottomLeftIsDot7", {"..", "..", "..", "#."}, {0x40, LIGHT_GREY, BLACK}},
    {"BottomRightIsDot8", {"..", "..", "..", ".#"}, {0x80, LIGHT_GREY, BLACK}},
    // The band: glyph rows on every other pixel row.
    {"BandRowsLit", {"##", "..", "##", ".."}, {0x2D, LIGHT_GREY, BLACK}},
    // Half and half: the darker colour is the background, so grey text on
    // black shows as lit dots.
    {"HalfLitTieGoesToTheDarker", {"#.", "#.", "#.", "#."}, {0x47, LIGHT_GREY, BLACK}},
    {"MostlyLitShowsTheDarkAsDots", {"##", "#.", "##", ".#"}, {0x50, BLACK, LIGHT_GREY}},
    // Three colours: the dots take the commoner of the two minorities.
    {"ThirdColourDrawnInTheCommonerDotColour", {"##", "w.", "..", "#."}, {0x4B, LIGHT_GREY, BLACK}},
    {"EqualMinoritiesTakeTheDarker", {"w.", "..", "..", ".#"}, {0x81, LIGHT_GREY, BLACK}},
    {"BlueOnBlack", {"b.", ".b", "..", ".."}, {0x11, BLUE, BLACK}},
    // Two black indices, half and half, the higher one met first: the lower
    // index is the background.
    {"TwoBlacksTieGoesToTheLowerIndex", {"k.", "k.", "k.", "k."}, {0x47, GREY_RAMP_BLACK, BLACK}},
    // Equal minorities of two blacks, the higher met first: the lower index
    // draws the dots.
    {"EqualBlackMinoritiesTakeTheLowerIndex", {"..", "z.", "..", ".k"}, {0x82, GREY_RAMP_BLACK, BLACK}},
};

class BrailleCells : public ::testing::TestWithParam<CellCase> {};

TEST_P(BrailleCells, PackTwoByFourPixels) {
    const CellCase& c = GetParam();
    // Well inside the picture, with lit neighbours that must not leak in.
    Frame frame;
    const char* const lit[4] = {"##", "##", "##", "##"};
    for (int dc = -1; dc <= 1; ++dc)
        for (int dr = -1; dr <= 1; ++dr) frame.paint_cell(40 + dc, 20 + dr, lit);
    frame.paint_cell(40, 20, c.rows);
    BrailleCell got = host::braille_cell(frame.pixels.data(), 40, 20);
    EXPECT_EQ(got.dots, c.cell.dots);
    EXPECT_EQ(got.foreground, c.cell.foreground);
    EXPECT_EQ(got.background, c.cell.background);
}

INSTANTIATE_TEST_SUITE_P(Cells, BrailleCells, ::testing::ValuesIn(CELLS),
                         [](const ::testing::TestParamInfo<CellCase>& info) {
                             return std::string(info.param.name);
                         });

// The corners of the 160 x 50 cells are the corners of the 320 x 200 pixels.
TEST(BrailleCellGrid, CornerCellsReadTheCornerPixels) {
    Frame frame;
    frame.set(0, 0, LIGHT_GREY);
    frame.set(319, 0, LIGHT_GREY);
    frame.set(0, 199, LIGHT_GREY);
    frame.set(319, 199, LIGHT_GREY);
    EXPECT_EQ(host::braille_cell(frame.pixels.data(), 0, 0).dots, 0x01);
    EXPECT_EQ(host::braille_cell(frame.pixels.data(), CELL_COLUMNS - 1, 0).dots, 0x08);
    EXPECT_EQ(host::braille_cell(frame.pixels.data(), 0, CELL_ROWS - 1).dots, 0x40);
    EXPECT_EQ(host::braille_cell(frame.pixels.data(), CELL_COLUMNS - 1, CELL_ROWS - 1).dots, 0x80);
    EXPECT_EQ(host::braille_cell(frame.pixels.data(), 1, 1).dots, 0x00);
}

std::vector<BrailleCell> blank_cells() {
    return std::vector<BrailleCell>(CELL_ROWS * CELL_COLUMNS, BrailleCell{0, BLACK, BLACK});
}

constexpr char BLACK_BACKGROUND[] = "\x1b[48;2;0;0;0m";
constexpr char GREY_FOREGROUND[] = "\x1b[38;2;170;170;170m";

TEST(CellPainter, FirstPaintDrawsEveryCellThenOnlyChanges) {
    host::CellPainter painter;
    std::vector<BrailleCell> cells = blank_cells();
    std::string out;
    painter.paint(cells.data(), 0, 0, out);
    std::string expected;
    for (int row = 0; row < CELL_ROWS; ++row) {
        expected += "\x1b[" + std::to_string(row + 1) + ";1H";
        if (row == 0) expected += BLACK_BACKGROUND;
        expected += std::string(CELL_COLUMNS, ' ');
    }
    EXPECT_EQ(out, expected);

    out.clear();
    painter.paint(cells.data(), 0, 0, out);
    EXPECT_EQ(out, "") << "nothing changed, nothing to write";
}

TEST(CellPainter, ChangedCellsAreWrittenWhereThePictureStands) {
    host::CellPainter painter;
    std::vector<BrailleCell> cells = blank_cells();
    std::string out;
    painter.paint(cells.data(), 2, 5, out);
    cells[46 * CELL_COLUMNS + 0] = {0x01, LIGHT_GREY, BLACK};
    cells[46 * CELL_COLUMNS + 1] = {0xFF, LIGHT_GREY, BLACK};
    cells[49 * CELL_COLUMNS + 159] = {0x00, BLACK, BLACK};  // unchanged
    cells[49 * CELL_COLUMNS + 158] = {0x40, WHITE, BLACK};
    out.clear();
    painter.paint(cells.data(), 2, 5, out);
    // Neighbours share one cursor move, and colours are set only on change.
    EXPECT_EQ(out, std::string("\x1b[49;6H") + BLACK_BACKGROUND + GREY_FOREGROUND +
                       "\u2801\u28FF" + "\x1b[52;164H" + "\x1b[38;2;255;255;255m" + "\u2840");
}

TEST(CellPainter, ForgettingRedrawsEverything) {
    host::CellPainter painter;
    std::vector<BrailleCell> cells = blank_cells();
    std::string first, again;
    painter.paint(cells.data(), 0, 0, first);
    painter.forget();
    painter.paint(cells.data(), 0, 0, again);
    EXPECT_EQ(again, first);
}

// Every dot pattern is U+2800 plus its bits, as UTF-8.
TEST(CellPainter, EveryDotPatternIsItsBrailleCharacter) {
    for (int dots = 1; dots < 256; ++dots) {
        host::CellPainter painter;
        std::vector<BrailleCell> cells = blank_cells();
        cells[0] = {static_cast<uint8_t>(dots), LIGHT_GREY, BLACK};
        std::string out;
        painter.paint(cells.data(), 0, 0, out);
        std::string prefix = std::string("\x1b[1;1H") + BLACK_BACKGROUND + GREY_FOREGROUND;
        ASSERT_EQ(out.compare(0, prefix.size(), prefix), 0);
        const unsigned char* utf8 =
            reinterpret_cast<const unsigned char*>(out.data() + prefix.size());
        ASSERT_EQ(utf8[0] >> 4, 0xE);
        unsigned code = (utf8[0] & 0x0F) << 12 | (utf8[1] & 0x3F) << 6 | (utf8[2] & 0x3F);
        EXPECT_EQ(code, 0x2800u + dots) << "dots " << dots;
        EXPECT_EQ(utf8[1] & 0xC0, 0x80);
        EXPECT_EQ(utf8[2] & 0xC0, 0x80);
    }
}

}  // namespace
