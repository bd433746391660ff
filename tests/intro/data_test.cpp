// The message's layout and the glyph face's conventions, checked on the data.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "intro/scroll_state.h"

using namespace intro;

namespace {

// Copies the eight bytes behind glyph_for's pointer into a value, so that whole glyphs can be
// compared with == and not by address.
std::array<uint8_t, 8> rows_of(uint8_t code) {
    std::array<uint8_t, 8> rows;
    std::memcpy(rows.data(), glyph_for(code), 8);
    return rows;
}

// strchr also matches the string's closing zero, so code 0 would count as a descender; the one
// caller passes 32 to 128.
bool is_descender(uint8_t code) { return std::strchr(",;gjpqy", code) != nullptr; }

// XOR leaves the bits set in just one of the two glyphs, so the sum runs from 0 (same drawing) to
// 64.
int pixels_apart(uint8_t a, uint8_t b) {
    int apart = 0;
    for (int r = 0; r < 8; ++r) apart += __builtin_popcount(glyph_for(a)[r] ^ glyph_for(b)[r]);
    return apart;
}

}  // namespace

// One byte is one row, top row first, with bit 7 as the left column: 0x18 lights the two middle
// pixels.
TEST(GlyphTable, TellingRowsAreExact) {
    struct Case {
        uint8_t code;
        std::array<uint8_t, 8> rows;
    } cases[] = {
        {32, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {33, {0x18, 0x18, 0x18, 0x18, 0x18, 0x00, 0x18, 0x00}},
        {44, {0x00, 0x00, 0x00, 0x00, 0x00, 0x18, 0x18, 0x30}},
        {48, {0x3C, 0x66, 0x6E, 0x7E, 0x76, 0x66, 0x3C, 0x00}},
        {65, {0x3C, 0x66, 0x66, 0x7E, 0x66, 0x66, 0x66, 0x00}},
        {77, {0x63, 0x77, 0x7F, 0x6B, 0x6B, 0x63, 0x63, 0x00}},
        {96, {0x1C, 0x36, 0x30, 0x7C, 0x30, 0x30, 0x7E, 0x00}},
        {103, {0x00, 0x00, 0x3E, 0x66, 0x66, 0x3E, 0x06, 0x3C}},
        {127, {0x3C, 0x42, 0x99, 0xA1, 0xA1, 0x99, 0x42, 0xFF}},
        {128, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    };
    for (const Case& c : cases) EXPECT_EQ(rows_of(c.code), c.rows) << "code " << int(c.code);
}

// The span from the outermost lit pixel to the other, gaps included: 0x66 has bits 1, 2, 5 and 6
// and gives 6, while 0x18 gives 2. A blank row must return early, or the starting values would
// give 0 - 7 + 1 = -6.
int lit_width(uint8_t row) {
    if (row == 0) return 0;
    int first = 7, last = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (row & (1 << bit)) {
            first = bit < first ? bit : first;
            last = bit > last ? bit : last;
        }
    return last - first + 1;
}

// V narrows from its two strokes at the top to a point at row 6, and has
// narrowed by the middle row: else at a glance it reads as U.
TEST(GlyphTable, VNarrowsToAPointFromTheMiddleDown) {
    std::array<uint8_t, 8> v = rows_of('V');
    EXPECT_EQ(v, (std::array<uint8_t, 8>{0x66, 0x66, 0x66, 0x66, 0x3C, 0x3C, 0x18, 0x00}));
    // Equal widths pass, as strokes may run straight down: the rows above give 6, 6, 6, 6, 4, 4,
    // 2.
    for (int r = 1; r < 7; ++r) EXPECT_LE(lit_width(v[r]), lit_width(v[r - 1])) << "row " << r;
    EXPECT_LT(lit_width(v[4]), lit_width(v[0])) << "still as wide as its top at the middle";
    EXPECT_EQ(lit_width(v[6]), 2) << "no two-pixel point";
    EXPECT_EQ(v[0], 0x66) << "no two strokes at the top";
    EXPECT_NE(v, rows_of('U'));
    EXPECT_NE(v, rows_of('Y'));
}

// Compares addresses, because 32 and 128 are both blank and their bytes could not tell them apart.
// Codes count from 32 at eight bytes each, so 128 starts at 96 * 8 = 768.
TEST(GlyphTable, GlyphOfCodeStartsAtItsOffset) {
    EXPECT_EQ(glyph_for(32), &GlyphTable[0]);
    EXPECT_EQ(glyph_for(128), &GlyphTable[96 * 8]);
}

TEST(GlyphTable, LeftColumnIsTheGapButForUnderscoreAndCode127) {
    for (int code = 32; code <= 128; ++code) {
        bool uses_bit7 = false;
        for (uint8_t row : rows_of(code)) uses_bit7 |= (row & 0x80) != 0;
        // Equality checks both ways: the two exceptions must use the column, and the other codes
        // must not.
        EXPECT_EQ(uses_bit7, code == '_' || code == 127) << "code " << code;
    }
}

TEST(GlyphTable, RightColumnOnlyWhereTheFaceNeedsIt) {
    const std::string wide = "MWmwq#$&~_\x7f";
    for (int code = 32; code <= 128; ++code) {
        bool uses_bit0 = false;
        for (uint8_t row : rows_of(code)) uses_bit0 |= (row & 0x01) != 0;
        // The range check comes first because 128 does not fit a signed char.
        bool allowed = code < 128 && wide.find(char(code)) != std::string::npos;
        EXPECT_EQ(uses_bit0, allowed) << "code " << code;
    }
}

TEST(GlyphTable, OnlyDescendersReachTheBottomRow) {
    for (int code = 32; code <= 128; ++code) {
        std::array<uint8_t, 8> rows = rows_of(code);
        if (code == '_') {
            for (int r = 0; r < 7; ++r) EXPECT_EQ(rows[r], 0) << "underscore row " << r;
            EXPECT_NE(rows[7], 0);
        } else if (code != 127) {
            // A descender without ink in row 7 fails too. Code 127 is left out because its bottom
            // row is solid.
            EXPECT_EQ(rows[7] != 0, is_descender(code)) << "code " << code;
        }
    }
}

TEST(GlyphTable, LowerCaseWithoutAscendersStaysUnderTheXHeight) {
    for (char c : std::string("acegmnopqrsuvwxyz")) {
        std::array<uint8_t, 8> rows = rows_of(c);
        EXPECT_EQ(rows[0] | rows[1], 0) << c;
        EXPECT_NE(rows[2], 0) << c;
    }
}

TEST(GlyphTable, CapitalsAndDigitsSpanRowsZeroToSix) {
    std::string full_height;
    for (char c = 'A'; c <= 'Z'; ++c) full_height += c;
    for (char c = '0'; c <= '9'; ++c) full_height += c;
    for (char c : full_height) {
        std::array<uint8_t, 8> rows = rows_of(c);
        EXPECT_TRUE(rows[0] != 0 && rows[6] != 0) << c;
    }
}

// The right column test merges all eight rows, so it cannot tell which one holds the bit; this one
// can.
TEST(GlyphTable, QUsesBitZeroOnlyInItsTail) {
    std::array<uint8_t, 8> rows = rows_of('q');
    for (int r = 0; r < 7; ++r) EXPECT_EQ(rows[r] & 1, 0) << "row " << r;
    EXPECT_EQ(rows[7] & 1, 1);
}

TEST(GlyphTable, EveryVisibleCodeHasItsOwnInk) {
    for (int code = 33; code <= 127; ++code) {
        std::array<uint8_t, 8> rows = rows_of(code);
        EXPECT_NE(rows, (std::array<uint8_t, 8>{})) << "code " << code << " is blank";
        // Stopping below `code` compares each pair once. The blanks 32 and 128 are outside the
        // range, since they are equal.
        for (int other = 33; other < code; ++other)
            EXPECT_NE(rows, rows_of(other)) << "codes " << other << " and " << code;
    }
}

// Stricter than being merely distinct: a single differing pixel would satisfy the test above but
// not this one.
TEST(GlyphTable, LookalikesDifferInThreePixelsOrMore) {
    const char* pairs[] = {"0O", "0o", "1l", "1I", "lI", "5S", "8B", "2Z", "gq", "gy", "uv",
                           "nh", "ij", "1i", "6b", "9g", "DO", ",;", ".:", "'`", "-_"};
    for (const char* pair : pairs) EXPECT_GE(pixels_apart(pair[0], pair[1]), 3) << pair;
}

TEST(MessageText, CodesCloseTheFourRuns) {
    EXPECT_EQ(MessageText[39], TITLE_CODE_1);
    EXPECT_EQ(MessageText[79], TITLE_CODE_2);
    EXPECT_EQ(MessageText[119], TITLE_CODE_3);
    EXPECT_EQ(MessageText[1333], END_CODE);
    // The upper limit of 126 also keeps the emblem, 127, and the blank 128 out of the text.
    for (int i = 0; i < MESSAGE_LENGTH; ++i) {
        if (i == 39 || i == 79 || i == 119 || i == 1333) continue;
        EXPECT_TRUE(MessageText[i] >= 32 && MessageText[i] <= 126) << "index " << i;
    }
}

// Two leading spaces, the text and the closing spaces end right before the run's code: 0 + 2 + 26
// + 11 = 39, and 120 + 2 + 1173 + 38 = 1333. A change in a text's length has to be balanced in its
// padding or carried into these numbers and the indices above.
TEST(MessageText, RunsArePaddedToFillTheBand) {
    struct Run {
        int start, text, closing_spaces;
    } runs[] = {{0, 26, 11}, {40, 26, 11}, {80, 26, 11}, {120, 1173, 38}};
    for (const Run& run : runs) {
        // The length is given explicitly because a run ends in a control code, not a zero byte.
        std::string s(reinterpret_cast<const char*>(MessageText) + run.start,
                      2 + run.text + run.closing_spaces);
        SCOPED_TRACE("run at " + std::to_string(run.start) + ": " + s);
        EXPECT_EQ(s.substr(0, 2), "  ");
        EXPECT_EQ(s.substr(2 + run.text), std::string(run.closing_spaces, ' '));
        EXPECT_NE(s.substr(2, run.text), std::string(run.text, ' '));
        // The text fills s[2] to s[1174], so the checks look at its first character and its last
        // two, s[1173] and s[1174].
        if (run.text == 1173) {  // running text: its ends show on the band
            EXPECT_NE(s[2], ' ');
            EXPECT_NE(s[run.text], ' ');  // the last two characters stay on screen
            EXPECT_NE(s[1 + run.text], ' ');
        }
    }
}

// ` is drawn as a pound sign, so it stands only in front of an amount.
TEST(MessageText, PoundSignOnlyBeforeAnAmount) {
    // Stops one short of the end so that the look at i + 1 stays inside the message.
    for (int i = 0; i + 1 < MESSAGE_LENGTH; ++i) {
        if (MessageText[i] != '`') continue;
        EXPECT_TRUE(MessageText[i + 1] >= '0' && MessageText[i + 1] <= '9') << "index " << i;
    }
}
