// The scroller's screen built from the linked message and the glyphs alone:
// the band is the message's pixel columns streaming leftwards one pixel a
// frame, and a title line is the band of the frame before its code, two
// pixels further left.
#pragma once

#include <cstdint>

#include "tests/support/intro_run.h"

constexpr int SCREEN_W = 320;

// The frame whose step fetches message byte `index`: frame 1 fetches byte 0,
// and each glyph then shows for eight frames.
inline uint32_t frame_fetching(int index) { return 8 * index + 1; }

// The frame that reads the end code.
uint32_t end_frame();

// The screen after frame n, for n before end_frame().
Frame screen_after(uint32_t n);

// The screen of `screen` with the band moved one pixel left and its right
// edge left as it was, as the end code's frame leaves it.
Frame band_shifted(Frame screen);

// Offset of pixel x of glyph row k of the line whose first row is `first_row`.
inline int pixel_at(int first_row, int k, int x) { return (first_row + 2 * k) * SCREEN_W + x; }
constexpr int BAND_ROW = 184;

int lit_pixels(const Frame& f);
