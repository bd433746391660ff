/*
 * Computes the picture's place and its column and row tables once per canvas size, then paints
 * single source rows from them. lay_out must come before draw_row.
 */
#include "platform/host/video/window/picture_layout.h"

#include <cstring>

#include "platform/services.h"

namespace host {
namespace {

constexpr int WIDTH = platform::SCREEN_WIDTH, HEIGHT = platform::SCREEN_HEIGHT;

}  // namespace

// In 1000 x 600 the full width would need 750 rows, so the height rules: 800 x 600 at x 100.
PictureRect picture_rect(int window_width, int window_height) {
    int width = window_width, height = window_width * 3 / 4;
    if (height > window_height) {
        height = window_height;
        width = window_height * 4 / 3;
    }
    return {(window_width - width) / 2, (window_height - height) / 2, width, height};
}

void PictureLayout::lay_out(int canvas_width, int canvas_height) {
    rect_ = picture_rect(canvas_width, canvas_height);
    source_columns_.resize(rect_.width);
    for (int x = 0; x < rect_.width; ++x) source_columns_[x] = x * WIDTH / rect_.width;
    // Canvas row y shows source row y * 200 / height; a source row's first
    // canvas row is the smallest y that maps to it.
    row_starts_.resize(HEIGHT + 1);
    // Rounds up; the extra last entry equals the picture's height and so ends the last row.
    for (int row = 0; row <= HEIGHT; ++row)
        row_starts_[row] = (row * rect_.height + HEIGHT - 1) / HEIGHT;
}

void PictureLayout::draw_row(int row, const uint8_t* indices, const uint32_t colours[256],
                             uint32_t* canvas, int canvas_pitch_pixels) const {
    int first = first_canvas_row(row), end = first_canvas_row(row + 1);
    // A picture lower than 200 rows has no canvas row for some source rows.
    if (first == end) return;
    uint32_t* line = canvas + first * canvas_pitch_pixels + rect_.x;
    for (int x = 0; x < rect_.width; ++x) line[x] = colours[indices[source_columns_[x]]];
    for (int y = first + 1; y < end; ++y)
        std::memcpy(canvas + y * canvas_pitch_pixels + rect_.x, line,
                    rect_.width * sizeof(uint32_t));
}

}  // namespace host
