// Where the 320 x 200 picture lands in a window. A VGA monitor stretches
// mode 13h over its whole 4:3 tube, so pixels are taller than wide; the
// window shows the largest 4:3 rectangle that fits, centred, black around it.
#pragma once

#include <cstdint>
#include <vector>

namespace host {

struct PictureRect {
    int x, y, width, height;
};

PictureRect picture_rect(int window_width, int window_height);

// Nearest-neighbour scaling of the picture into a 32-bit canvas.
class PictureLayout {
public:
    void lay_out(int canvas_width, int canvas_height);
    const PictureRect& rect() const { return rect_; }
    // Canvas rows [first_canvas_row(row), first_canvas_row(row + 1)) show
    // source row `row`; row 200 gives the end of the picture.
    int first_canvas_row(int row) const { return rect_.y + row_starts_[row]; }
    // Draws one source row of 320 palette indices into all its canvas rows.
    void draw_row(int row, const uint8_t* indices, const uint32_t colours[256],
                  uint32_t* canvas, int canvas_pitch_pixels) const;

private:
    PictureRect rect_{0, 0, 0, 0};
    std::vector<uint16_t> source_columns_;  // one a canvas column of the rect
    std::vector<int> row_starts_;           // 201 entries, from the rect's top
};

}  // namespace host
