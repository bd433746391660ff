#include "platform/host/video/window/picture_layout.h"

#include <algorithm>
#include <cstring>

#include "platform/services.h"

namespace host {
namespace {

constexpr int WIDTH = platform::SCREEN_WIDTH, HEIGHT = platform::SCREEN_HEIGHT;

// a and b mixed, b by `weight` 256ths, each 8-bit channel on its own: in
// 16-bit lanes, two pixels of a 64-bit word at once.
template <typename Word>
Word mix(Word a, Word b, Word weight) {
    constexpr Word LANES = static_cast<Word>(0x00FF00FF00FF00FFull);
    Word keep = 256 - weight;
    Word odd = ((a & LANES) * keep + (b & LANES) * weight) >> 8 & LANES;
    Word even = ((a >> 8 & LANES) * keep + (b >> 8 & LANES) * weight) & (LANES << 8);
    return odd | even;
}

void mix_lines(const uint32_t* upper, const uint32_t* lower, uint32_t weight, uint32_t* out,
               int width) {
    int x = 0;
    for (; x + 2 <= width; x += 2) {
        uint64_t a, b;
        std::memcpy(&a, upper + x, sizeof a);
        std::memcpy(&b, lower + x, sizeof b);
        uint64_t mixed = mix<uint64_t>(a, b, weight);
        std::memcpy(out + x, &mixed, sizeof mixed);
    }
    if (x < width) out[x] = mix<uint32_t>(upper[x], lower[x], weight);
}

}  // namespace

PictureRect picture_rect(int window_width, int window_height) {
    int width = window_width, height = window_width * 3 / 4;
    if (height > window_height) {
        height = window_height;
        width = window_height * 4 / 3;
    }
    return {(window_width - width) / 2, (window_height - height) / 2, width, height};
}

std::vector<Tap> sharp_bilinear_taps(int source_size, int canvas_size) {
    std::vector<Tap> taps(canvas_size);
    // Below twice the source's size the mixed pixels would be as many as
    // the plain ones, a blur: nearest neighbour, one pixel in so many doubled.
    if (canvas_size < 2 * source_size) {
        for (int i = 0; i < canvas_size; ++i)
            taps[i] = {static_cast<uint16_t>(i * source_size / canvas_size), 0};
        return taps;
    }
    int whole = canvas_size / source_size;  // 2 or more
    int enlarged = source_size * whole;
    for (int i = 0; i < canvas_size; ++i) {
        // The canvas pixel's centre in the enlarged picture, in 256ths of a
        // pixel, measured from the centre of the enlarged picture's pixel 0.
        long long at = ((2LL * i + 1) * enlarged * 256 / canvas_size - 256) / 2;
        at = std::clamp(at, 0LL, (enlarged - 1) * 256LL);
        int left = static_cast<int>(at / 256), right = std::min(left + 1, enlarged - 1);
        int source = left / whole;
        bool boundary = right / whole != source;
        taps[i] = {static_cast<uint16_t>(source),
                   static_cast<uint16_t>(boundary ? at % 256 : 0)};
    }
    return taps;
}

void PictureLayout::lay_out(int canvas_width, int canvas_height) {
    rect_ = picture_rect(canvas_width, canvas_height);
    columns_ = sharp_bilinear_taps(WIDTH, rect_.width);
    rows_ = sharp_bilinear_taps(HEIGHT, rect_.height);
    row_spans_.assign(HEIGHT, Span{rect_.height, 0});
    for (int y = 0; y < rect_.height; ++y) {
        int last = rows_[y].source + (rows_[y].next_weight ? 1 : 0);
        for (int row = rows_[y].source; row <= last; ++row) {
            row_spans_[row].first = std::min(row_spans_[row].first, y);
            row_spans_[row].end = std::max(row_spans_[row].end, y + 1);
        }
    }
    for (Span& span : row_spans_) span.first = std::min(span.first, span.end);
    lines_.assign(static_cast<size_t>(HEIGHT) * rect_.width, 0);
}

void PictureLayout::take_row(int row, const uint8_t* indices, const uint32_t colours[256]) {
    uint32_t* line = &lines_[static_cast<size_t>(row) * rect_.width];
    for (int x = 0; x < rect_.width; ++x) {
        const Tap& tap = columns_[x];
        uint32_t colour = colours[indices[tap.source]];
        line[x] = tap.next_weight
                      ? mix<uint32_t>(colour, colours[indices[tap.source + 1]], tap.next_weight)
                      : colour;
    }
}

void PictureLayout::draw_canvas_rows(int first, int end, uint32_t* canvas,
                                     int canvas_pitch_pixels) const {
    first = std::max(first - rect_.y, 0);
    end = std::min(end - rect_.y, rect_.height);
    for (int y = first; y < end; ++y) {
        const Tap& tap = rows_[y];
        const uint32_t* upper = &lines_[static_cast<size_t>(tap.source) * rect_.width];
        uint32_t* out = canvas + static_cast<size_t>(rect_.y + y) * canvas_pitch_pixels + rect_.x;
        if (!tap.next_weight) {
            std::memcpy(out, upper, rect_.width * sizeof(uint32_t));
            continue;
        }
        mix_lines(upper, upper + rect_.width, tap.next_weight, out, rect_.width);
    }
}

}  // namespace host
