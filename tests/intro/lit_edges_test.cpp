// The first and the last frame steps of a message lit at both ends
// (tests/intro_lit_edges_message.cpp), against the model.
#include <gtest/gtest.h>

#include "intro/scroll_state.h"
#include "tests/support/intro_model.h"

using namespace intro;

namespace {

int lit_at_right_edge(const Frame& f) {
    int lit = 0;
    for (int k = 0; k < 8; ++k) lit += f[pixel_at(BAND_ROW, k, 319)] != 0;
    return lit;
}

}  // namespace

TEST(LitEdges, FirstFrameDrawsOnlyTheLeadingColumnAtTheRightEdge) {
    IntroRun run = run_intro(LOOP, {1});
    const Frame& f = run.frames[1];
    for (int k = 0; k < 8; ++k) {
        uint8_t expected = (glyph_for(MessageText[0])[k] & 0x80) ? 7 : 0;
        EXPECT_EQ(f[pixel_at(BAND_ROW, k, 319)], expected) << "row " << k;
    }
    EXPECT_GT(lit_at_right_edge(f), 0);
    EXPECT_EQ(lit_pixels(f), lit_at_right_edge(f));
}

TEST(LitEdges, KeyWaitingAtStartLeavesAfterOneColumn) {
    IntroRun run = run_intro(LOOP, {}, 1, 100);
    EXPECT_EQ(run.result.frame, 1u);
    EXPECT_EQ(run.key_checks, 1u);
    EXPECT_GT(lit_pixels(run.last), 0);
    EXPECT_EQ(run.last, screen_after(1));
}

// The step that reads the end code shifts the band and plots nothing: the
// right edge keeps the last glyph's rightmost column.
TEST(LitEdges, TheEndCodesFrameShiftsWithoutPlotting) {
    ASSERT_EQ(end_frame(), 25u);
    IntroRun run = run_intro(ONCE, {24}, 0, 100);
    EXPECT_EQ(run.result.outcome, scripted::Outcome::TERMINATED);
    EXPECT_EQ(run.result.frame, 25u);
    EXPECT_EQ(run.frames[24], screen_after(24));
    EXPECT_GT(lit_at_right_edge(run.last), 0);
    EXPECT_EQ(run.last, band_shifted(screen_after(24)));
}

TEST(LitEdges, LoopClearsTheEndCodesFrameAndStartsAgain) {
    IntroRun run = run_intro(LOOP, {24, 25, 26});
    EXPECT_GT(lit_pixels(run.frames[24]), 0);
    EXPECT_EQ(lit_pixels(run.frames[25]), 0);
    EXPECT_EQ(run.frames[26], screen_after(1));
}
