// The scroller's screen, frame by frame, against the model of the built-in
// message (tests/intro_model.h).
#include <gtest/gtest.h>

#include <string>

#include "intro/scroll_state.h"
#include "tests/support/intro_model.h"

using namespace intro;

namespace {

// Compares captured frames with the model's screen for the same frame number, and checks how a run
// ends. A test asks run_intro for the frames it wants, an end policy, the frame from which a key
// waits (0 for none) and a frame limit, then reads the saved screens, the result and the video
// modes set. In frame n the message's first column stands at x = 320 - n, which is where the frame
// numbers below come from.
constexpr int W = SCREEN_W;

int lit_in_rows(const Frame& f, int first_row) {
    int lit = 0;
    for (int k = 0; k < 8; ++k)
        for (int x = 0; x < W; ++x) lit += f[pixel_at(first_row, k, x)] != 0;
    return lit;
}

}  // namespace

TEST(ScrollBand, FramesMatchTheModel) {
    // Frames on both sides of each change: 8 completes the first glyph and 9 begins the second,
    // 313, 633 and 953 stamp the titles, 320 brings the first column to x = 0 and 321 pushes it
    // out, and 10664 is the last frame that plots.
    std::set<uint32_t> checked = {1, 2, 8, 9, 312, 313, 320, 321, 632, 633, 953, 2000, 10664};
    IntroRun run = run_intro(LOOP, checked);
    for (uint32_t n : checked) {
        // Checked before indexing, since operator[] would add an empty frame for a missing number.
        ASSERT_TRUE(run.frames.count(n));
        EXPECT_EQ(run.frames[n], screen_after(n)) << "frame " << n;
    }
}

TEST(ScrollBand, TitleStampsLandTwoPixelsLeftWithPixel319Black) {
    IntroRun run = run_intro(LOOP, {312, 313});
    const Frame& before = run.frames[312];
    const Frame& after = run.frames[313];
    // The first cell of the run stands at x = 8 ... 15 before the stamp and
    // starts at x = 6 of the title line.
    for (int k = 0; k < 8; ++k) {
        for (int x = 0; x < 318; ++x)
            EXPECT_EQ(after[pixel_at(24, k, x)], before[pixel_at(BAND_ROW, k, x + 2)]);
        EXPECT_EQ(after[pixel_at(24, k, 318)], before[pixel_at(BAND_ROW, k, 319)]);
        EXPECT_EQ(after[pixel_at(24, k, 319)], 0);
    }
    EXPECT_GT(lit_pixels(after), lit_pixels(before));
}

TEST(ScrollBand, TitleLinesKeepTheirStampWhileTheBandMovesOn) {
    IntroRun run = run_intro(LOOP, {5000});
    Frame stamped = screen_after(313);
    // Without this, two black title lines would compare equal and the test would prove nothing.
    ASSERT_GT(lit_in_rows(stamped, 24), 0);
    for (int k = 0; k < 8; ++k)
        for (int x = 0; x < W; ++x)
            ASSERT_EQ(run.frames[5000][pixel_at(24, k, x)], stamped[pixel_at(24, k, x)])
                << "row " << k << " x " << x;
}

// 10,665 = 1,333 x 8 + 1: 1,333 cells of eight columns, then the frame that reads the end code.
TEST(ScrollDriver, TheMessageEndsInFrame10665) { EXPECT_EQ(end_frame(), 10665u); }

TEST(ScrollDriver, OnceLeavesInTheEndFrameWithoutPlotting) {
    IntroRun run = run_intro(ONCE, {}, 0, 20000);
    EXPECT_EQ(run.result.outcome, scripted::Outcome::TERMINATED);
    EXPECT_EQ(run.result.frame, 10665u);
    EXPECT_EQ(run.result.return_code, 0);
    EXPECT_EQ(run.modes, (std::vector<uint8_t>{0x13, 0x03}));
    // The band only shifted: every pixel is its right neighbour of frame
    // 10,664, and the right edge doubles its neighbour.
    EXPECT_EQ(run.last, band_shifted(screen_after(10664)));
    // The last two characters of the running text still show at the left.
    Frame band_row_lit(W, 0);
    for (int k = 0; k < 8; ++k)
        for (int x = 0; x < W; ++x) band_row_lit[x] |= run.last[pixel_at(BAND_ROW, k, x)];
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
    // Frame 313 of a pass shows the first title only, so equality here also proves that the second
    // and third titles of the pass before were cleared.
    EXPECT_EQ(run.frames[10665 + 313], run.frames[313]);
    EXPECT_EQ(run.modes, (std::vector<uint8_t>{0x13}));  // never set again
}

TEST(ScrollDriver, KeyEndsTheRunInTheFrameItArrives) {
    struct Case {
        EndPolicy policy;
        // Frame 10,666 is the first of the second pass, as 10,666 - 10,665 = 1, so the model's
        // frame 1 is what stays on the screen.
        uint32_t key_at;
        uint32_t left_in;
        uint32_t shows;  // the frame of the model whose screen is left
    } cases[] = {{LOOP, 1, 1, 1},         {ONCE, 1, 1, 1},
                 {LOOP, 2, 2, 2},         {ONCE, 700, 700, 700},
                 {LOOP, 10666, 10666, 1}, {ONCE, 10664, 10664, 10664}};
    for (const Case& c : cases) {
        SCOPED_TRACE("key at " + std::to_string(c.key_at));
        IntroRun run = run_intro(c.policy, {}, c.key_at, 30000);
        EXPECT_EQ(run.result.outcome, scripted::Outcome::TERMINATED);
        EXPECT_EQ(run.result.frame, c.left_in);
        EXPECT_EQ(run.result.return_code, 0);
        EXPECT_EQ(run.modes, (std::vector<uint8_t>{0x13, 0x03}));
        // The program only looks for the key and does not take it from the buffer.
        EXPECT_TRUE(run.key_still_waiting);
        EXPECT_EQ(run.last, screen_after(c.shows));
    }
}

TEST(ScrollDriver, ChecksTheKeyOncePerFrameButNotInTheRestartFrame) {
    // Five frames past the end code, so the run holds exactly one restart frame, 10,665, the one
    // left out of the count.
    IntroRun run = run_intro(LOOP, {}, 0, 10670);
    EXPECT_EQ(run.key_checks, 10670u - 1);
}
