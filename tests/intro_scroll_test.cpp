// The scroller's screen, frame by frame, against a model built from the
// message and the glyphs alone: the band is the message's pixel columns
// streaming leftwards one pixel a frame, and a title line is the band of the
// frame before its code, two pixels further left.
#include <gtest/gtest.h>

#include "intro/scroll_state.h"
#include "tests/intro_run.h"

using namespace intro;

namespace {

constexpr int W = 320;

uint8_t shown_code(int cell) {
    uint8_t code = MessageText[cell];
    return code >= TITLE_CODE_1 && code <= TITLE_CODE_3 ? ' ' : code;
}

// Colour of message column `column` (8 per cell, leftmost first), glyph row k.
uint8_t stream_pixel(int column, int k) {
    if (column < 0) return 0;
    uint8_t row = glyph_for(shown_code(column / 8))[k];
    return (row >> (7 - column % 8)) & 1 ? 7 : 0;
}

// Band pixel x of glyph row k after frame n (before the end code's frame).
uint8_t band_pixel(int n, int x, int k) { return stream_pixel(x + n - W, k); }

struct Model {
    Frame screen = Frame(64000, 0);
    void band_at(int n) {
        for (int k = 0; k < 8; ++k)
            for (int x = 0; x < W; ++x) screen[(184 + 2 * k) * W + x] = band_pixel(n, x, k);
    }
    // Stamped in frame `stamp_frame`: the band after the frame before, moved
    // two pixels left, its last column doubled at 318; 319 stays black.
    void title_from(int stamp_frame, int first_row) {
        for (int k = 0; k < 8; ++k)
            for (int x = 0; x < 319; ++x)
                screen[(first_row + 2 * k) * W + x] =
                    band_pixel(stamp_frame - 1, x + 2 > 319 ? 319 : x + 2, k);
    }
};

Model screen_after(int n) {
    Model m;
    m.band_at(n);
    if (n >= 313) m.title_from(313, 24);
    if (n >= 633) m.title_from(633, 44);
    if (n >= 953) m.title_from(953, 64);
    return m;
}

int lit_pixels(const Frame& f) {
    int lit = 0;
    for (uint8_t p : f) lit += p != 0;
    return lit;
}

}  // namespace

TEST(ScrollBand, FramesMatchTheModel) {
    std::set<uint32_t> checked = {1, 2, 8, 9, 312, 313, 320, 321, 632, 633, 953, 2000, 10664};
    IntroRun run = run_intro(LOOP, checked);
    for (uint32_t n : checked) {
        ASSERT_TRUE(run.frames.count(n));
        EXPECT_EQ(run.frames[n], screen_after(n).screen) << "frame " << n;
    }
}

TEST(ScrollBand, FirstFrameDrawsOnlyTheLeadingColumnAtTheRightEdge) {
    IntroRun run = run_intro(LOOP, {1});
    const Frame& f = run.frames[1];
    for (int k = 0; k < 8; ++k) {
        uint8_t expected = (glyph_for(MessageText[0])[k] & 0x80) ? 7 : 0;
        EXPECT_EQ(f[(184 + 2 * k) * W + 319], expected);
    }
    int lit_elsewhere = lit_pixels(f);
    for (int k = 0; k < 8; ++k) lit_elsewhere -= f[(184 + 2 * k) * W + 319] != 0;
    EXPECT_EQ(lit_elsewhere, 0);
}

TEST(ScrollBand, TitleStampsLandTwoPixelsLeftWithPixel319Black) {
    IntroRun run = run_intro(LOOP, {312, 313});
    const Frame& before = run.frames[312];
    const Frame& after = run.frames[313];
    // The first cell of the run stands at x = 8 ... 15 before the stamp and
    // starts at x = 6 of the title line.
    for (int k = 0; k < 8; ++k) {
        for (int x = 0; x < 318; ++x)
            EXPECT_EQ(after[(24 + 2 * k) * W + x], before[(184 + 2 * k) * W + x + 2]);
        EXPECT_EQ(after[(24 + 2 * k) * W + 318], before[(184 + 2 * k) * W + 319]);
        EXPECT_EQ(after[(24 + 2 * k) * W + 319], 0);
    }
    EXPECT_GT(lit_pixels(after), lit_pixels(before));
}

TEST(ScrollBand, TitleLinesKeepTheirStampWhileTheBandMovesOn) {
    IntroRun run = run_intro(LOOP, {313, 5000});
    for (int row = 24; row <= 38; row += 2)
        for (int x = 0; x < W; ++x)
            ASSERT_EQ(run.frames[313][row * W + x], run.frames[5000][row * W + x]);
}

TEST(ScrollDriver, OnceLeavesInTheEndFrameWithoutPlotting) {
    IntroRun run = run_intro(ONCE, {}, 0, 20000);
    EXPECT_EQ(run.result.outcome, scripted::Outcome::TERMINATED);
    EXPECT_EQ(run.result.frame, 10665u);
    EXPECT_EQ(run.result.return_code, 0);
    EXPECT_EQ(run.modes, (std::vector<uint8_t>{0x13, 0x03}));
    // The band only shifted: every pixel is its right neighbour of frame
    // 10,664, and the right edge doubles its neighbour.
    Model m = screen_after(10664);
    for (int k = 0; k < 8; ++k) {
        uint8_t* row = &m.screen[(184 + 2 * k) * W];
        for (int x = 0; x < 319; ++x) row[x] = row[x + 1];
    }
    EXPECT_EQ(run.last, m.screen);
    // The last two characters of the running text still show at the left.
    Frame band_row_lit(W, 0);
    for (int k = 0; k < 8; ++k)
        for (int x = 0; x < W; ++x) band_row_lit[x] |= run.last[(184 + 2 * k) * W + x];
    int lit_columns = 0;
    for (int x = 0; x < 15; ++x) lit_columns += band_row_lit[x] != 0;
    EXPECT_GT(lit_columns, 0);
    for (int x = 15; x < W; ++x) EXPECT_EQ(band_row_lit[x], 0) << "x " << x;
}

TEST(ScrollDriver, LoopStartsEachPassFromBlack) {
    std::set<uint32_t> frames = {1, 2, 313, 10664, 10665, 10666, 10667, 10665 + 313};
    IntroRun run = run_intro(LOOP, frames);
    EXPECT_EQ(run.result.outcome, scripted::Outcome::STOPPED);
    EXPECT_EQ(lit_pixels(run.frames[10665]), 0);
    EXPECT_GT(lit_pixels(run.frames[10664]), 0);
    EXPECT_EQ(run.frames[10666], run.frames[1]);
    EXPECT_EQ(run.frames[10667], run.frames[2]);
    EXPECT_EQ(run.frames[10665 + 313], run.frames[313]);
    EXPECT_EQ(run.modes, (std::vector<uint8_t>{0x13}));  // never set again
}

TEST(ScrollDriver, KeyEndsTheRunInTheFrameItArrives) {
    struct Case {
        EndPolicy policy;
        uint32_t key_at;
        uint32_t left_in;
    } cases[] = {{LOOP, 1, 1}, {ONCE, 1, 1}, {LOOP, 2, 2}, {ONCE, 700, 700},
                 {LOOP, 10666, 10666}, {ONCE, 10665, 10665}};
    for (const Case& c : cases) {
        SCOPED_TRACE("key at " + std::to_string(c.key_at));
        IntroRun run = run_intro(c.policy, {}, c.key_at, 30000);
        EXPECT_EQ(run.result.outcome, scripted::Outcome::TERMINATED);
        EXPECT_EQ(run.result.frame, c.left_in);
        EXPECT_EQ(run.result.return_code, 0);
        EXPECT_EQ(run.modes, (std::vector<uint8_t>{0x13, 0x03}));
        EXPECT_TRUE(run.key_still_waiting);
    }
}

TEST(ScrollDriver, KeyWaitingAtStartLeavesAfterOneColumn) {
    IntroRun run = run_intro(LOOP, {}, 1, 100);
    EXPECT_EQ(run.result.frame, 1u);
    EXPECT_EQ(run.key_checks, 1u);
    EXPECT_EQ(run.last, screen_after(1).screen);
}

TEST(ScrollDriver, ChecksTheKeyOncePerFrameButNotInTheRestartFrame) {
    IntroRun run = run_intro(LOOP, {}, 0, 10670);
    EXPECT_EQ(run.key_checks, 10670u - 1);
}
