// What the terminal view makes of TERM, COLORTERM and the locale's character
// set, and the colour escapes it writes at each colour depth.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/host/video/terminal/cell_painter.h"
#include "platform/host/video/terminal/terminal_abilities.h"

namespace {

using host::ColourDepth;

// Two table-driven suites check how the terminal view sizes up a terminal and colours its cells.
// In the first, each case hands its own TERM, COLORTERM and character set to
// terminal_can_show_picture, which must give either a colour depth or a one-line reason for
// refusing. The second builds a CellPainter for one depth, paints a screen with two lit cells and
// compares the start of the output with the escapes expected there.
struct EnvironmentCase {
    const char* name;
    host::TerminalEnvironment environment;
    bool can_show;
    ColourDepth colours;  // when it can
};

void PrintTo(const EnvironmentCase& c, std::ostream* out) { *out << c.name; }

class TerminalEnvironments : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(TerminalEnvironments, GiveTheColourDepthOrARefusal) {
    const EnvironmentCase& c = GetParam();
    // Starts at the lowest depth, so the DIRECT and PALETTE rows pass only if the call stores its
    // answer here.
    ColourDepth colours = ColourDepth::EIGHT;
    std::string why_not;
    bool can_show = host::terminal_can_show_picture(c.environment, &colours, &why_not);
    EXPECT_EQ(can_show, c.can_show);
    // The depth is compared only on success; the EIGHT in the refusal rows merely fills the field.
    if (c.can_show) {
        EXPECT_EQ(colours, c.colours);
        EXPECT_EQ(why_not, "");
    } else {
        EXPECT_NE(why_not, "");
        // A newline at the very end counts too: the reason comes without its line ending.
        EXPECT_EQ(why_not.find('\n'), std::string::npos) << "more than one line";
    }
}

constexpr ColourDepth DIRECT = ColourDepth::DIRECT_24_BIT, PALETTE = ColourDepth::PALETTE_256,
                      EIGHT = ColourDepth::EIGHT;

// The three strings are TERM, COLORTERM and the character set, with nullptr for an unset variable.
// TERM can overrule COLORTERM: "dumb" is refused even with "truecolor". A COLORTERM of "yes"
// promises nothing, so the 256 colours there come from TERM.
INSTANTIATE_TEST_SUITE_P(
    Environments, TerminalEnvironments,
    ::testing::Values(
        EnvironmentCase{"Truecolor", {"xterm-256color", "truecolor", "UTF-8"}, true, DIRECT},
        EnvironmentCase{"TwentyFourBit", {"xterm", "24bit", "UTF-8"}, true, DIRECT},
        EnvironmentCase{"Palette256", {"xterm-256color", nullptr, "UTF-8"}, true, PALETTE},
        EnvironmentCase{"TmuxPalette256", {"tmux-256color", "", "UTF-8"}, true, PALETTE},
        EnvironmentCase{"OtherColorterm", {"screen-256color", "yes", "UTF-8"}, true, PALETTE},
        EnvironmentCase{"Eight", {"xterm", nullptr, "UTF-8"}, true, EIGHT},
        EnvironmentCase{"LinuxConsole", {"linux", nullptr, "UTF-8"}, true, EIGHT},
        EnvironmentCase{"Dumb", {"dumb", "truecolor", "UTF-8"}, false, EIGHT},
        EnvironmentCase{"TermUnset", {nullptr, nullptr, "UTF-8"}, false, EIGHT},
        EnvironmentCase{"TermEmpty", {"", nullptr, "UTF-8"}, false, EIGHT},
        EnvironmentCase{"AsciiLocale", {"xterm-256color", "truecolor", "ANSI_X3.4-1968"}, false,
                        EIGHT},
        EnvironmentCase{"Latin1Locale", {"xterm", nullptr, "ISO-8859-1"}, false, EIGHT}),
    [](const ::testing::TestParamInfo<EnvironmentCase>& info) {
        return std::string(info.param.name);
    });

struct EscapeCase {
    const char* name;
    ColourDepth colours;
    const char* black_background;
    const char* grey_dots;
    const char* white_dots;
};

void PrintTo(const EscapeCase& c, std::ostream* out) { *out << c.name; }

class ColourEscapes : public ::testing::TestWithParam<EscapeCase> {};

// Black, light grey and white (palette 0, 7 and 15) in the nearest colours
// the terminal has: exact in 24 bits; xterm entries 16, 248 and 231; the
// eight SGR colours, where white is the nearest to light grey of the eight.
TEST_P(ColourEscapes, AreTheNearestColoursOfTheDepth) {
    const EscapeCase& c = GetParam();
    host::CellPainter painter(c.colours);
    // paint gets a bare pointer with no length, so the vector holds the whole grid although only
    // two cells are lit.
    std::vector<host::BrailleCell> cells(host::CELL_ROWS * host::CELL_COLUMNS,
                                         host::BrailleCell{0, 0, 0});
    cells[0] = {0x01, 7, 0};
    cells[1] = {0x01, 15, 0};
    std::string out;
    painter.paint(cells.data(), 0, 0, out);
    // The background is expected once, as it stays black, and the blank third cell is a plain
    // space. Dot bits 0x01 give U+2800 + 1 = U+2801.
    std::string expected = std::string("\x1b[1;1H") + c.black_background + c.grey_dots +
                           "\u2801" + c.white_dots + "\u2801 ";
    // Only the beginning is compared; what follows for the remaining cells is left open.
    EXPECT_EQ(out.substr(0, expected.size()), expected);
}

// Entry 248 is 8 + 10 * 16 = 168 on xterm's grey ramp, nearer to 170 than the colour cube's 175.
// With eight colours both foregrounds are 37, and the escape is still expected before each lit
// cell.
INSTANTIATE_TEST_SUITE_P(
    Depths, ColourEscapes,
    ::testing::Values(EscapeCase{"Direct", DIRECT, "\x1b[48;2;0;0;0m", "\x1b[38;2;170;170;170m",
                                 "\x1b[38;2;255;255;255m"},
                      EscapeCase{"Palette256", PALETTE, "\x1b[48;5;16m", "\x1b[38;5;248m",
                                 "\x1b[38;5;231m"},
                      EscapeCase{"Eight", EIGHT, "\x1b[40m", "\x1b[37m", "\x1b[37m"}),
    [](const ::testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.name); });

}  // namespace
