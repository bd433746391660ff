// Where the 320 x 200 picture lands in a window, and how it is scaled. A VGA
// monitor stretches mode 13h over its whole 4:3 tube, so pixels are taller
// than wide; the window shows the largest 4:3 rectangle that fits, centred,
// black around it.
#pragma once

#include <cstdint>
#include <vector>

namespace host {

struct PictureRect {
    int x, y, width, height;
};

PictureRect picture_rect(int window_width, int window_height);

// One canvas column (or row) of the picture: the source column it shows,
// mixed with the next one by `next_weight` 256ths.
struct Tap {
    uint16_t source;
    uint16_t next_weight;
};

// "Sharp bilinear" scaling: the picture enlarged by a whole number, nearest
// neighbour, then by the remaining factor (less than 2) linearly, so that
// every source pixel covers the same area of the window, and only the
// window pixels on a boundary mix two colours. A whole factor, or one
// below 2, is plain nearest-neighbour.
std::vector<Tap> sharp_bilinear_taps(int source_size, int canvas_size);

// The picture drawn into a 32-bit canvas of 8 bits a channel. Source rows
// are taken as they change; the canvas rows that show them are then drawn.
class PictureLayout {
public:
    void lay_out(int canvas_width, int canvas_height);
    const PictureRect& rect() const { return rect_; }
    // Takes source row `row`'s 320 palette indices, as colours.
    void take_row(int row, const uint8_t* indices, const uint32_t colours[256]);
    // Canvas rows [first, end) showing any of source row `row`, from the
    // canvas's top.
    int first_canvas_row(int row) const { return rect_.y + row_spans_[row].first; }
    int end_canvas_row(int row) const { return rect_.y + row_spans_[row].end; }
    // Draws canvas rows [first, end) (within the picture) from the rows taken.
    void draw_canvas_rows(int first, int end, uint32_t* canvas, int canvas_pitch_pixels) const;

private:
    struct Span {
        int first, end;
    };
    PictureRect rect_{0, 0, 0, 0};
    std::vector<Tap> columns_, rows_;  // one a canvas column, one a canvas row
    std::vector<Span> row_spans_;      // one a source row
    std::vector<uint32_t> lines_;      // each source row at the canvas's width
};

}  // namespace host
