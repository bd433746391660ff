// Where the 320 x 200 picture lands in a window of any size: the largest
// centred 4:3 rectangle, filled nearest-neighbour, black bars around it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/host/video/window/picture_layout.h"

namespace {

using host::PictureLayout;
using host::PictureRect;

struct LayoutCase {
    const char* name;
    int window_width, window_height;
    PictureRect picture;
};

void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.name << " (" << c.window_width << " x " << c.window_height << ")";
}

const LayoutCase CASES[] = {
    {"DefaultWindow", 1280, 960, {0, 0, 1280, 960}},
    {"ExactFourByThree", 800, 600, {0, 0, 800, 600}},
    {"FullHdBarsLeftAndRight", 1920, 1080, {240, 0, 1440, 1080}},
    {"WideRoundsTheWidthDown", 1000, 500, {167, 0, 666, 500}},
    {"TallBarsAboveAndBelow", 640, 900, {0, 210, 640, 480}},
    {"JustBiggerThanThePicture", 321, 201, {26, 0, 268, 201}},
    {"SmallerThanThePicture", 200, 200, {0, 25, 200, 150}},
};

std::string case_name(const ::testing::TestParamInfo<LayoutCase>& info) {
    return info.param.name;
}

class PictureRects : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(PictureRects, AreTheLargestCentredFourByThree) {
    const LayoutCase& c = GetParam();
    PictureRect got = host::picture_rect(c.window_width, c.window_height);
    EXPECT_EQ(got.x, c.picture.x);
    EXPECT_EQ(got.y, c.picture.y);
    EXPECT_EQ(got.width, c.picture.width);
    EXPECT_EQ(got.height, c.picture.height);
}

INSTANTIATE_TEST_SUITE_P(Windows, PictureRects, ::testing::ValuesIn(CASES), case_name);

constexpr uint32_t UNTOUCHED = 0xDEADBEEF;

// A picture in which neighbouring pixels all differ, with one distinct
// colour for each palette index.
struct Drawing {
    std::vector<uint8_t> source = std::vector<uint8_t>(320 * 200);
    uint32_t colours[256];
    std::vector<uint32_t> canvas;
    int pitch;

    Drawing(const LayoutCase& c) : pitch(c.window_width + 3) {
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) source[y * 320 + x] = static_cast<uint8_t>(x + 17 * y);
        for (int i = 0; i < 256; ++i) colours[i] = 0x00010203u * i + 0x100000;
        canvas.assign(static_cast<size_t>(pitch) * c.window_height, UNTOUCHED);
        PictureLayout layout;
        layout.lay_out(c.window_width, c.window_height);
        for (int row = 0; row < 200; ++row)
            layout.draw_row(row, &source[row * 320], colours, canvas.data(), pitch);
    }
    uint32_t at(int x, int y) const { return canvas[y * pitch + x]; }
};

class PictureDrawing : public ::testing::TestWithParam<LayoutCase> {};
class FullSizePictureDrawing : public PictureDrawing {};

// Each window pixel of the picture shows the source pixel under it; the
// canvas outside the picture, and past the window's width, is left alone.
TEST_P(PictureDrawing, ShowsTheSourcePixelUnderEachWindowPixel) {
    const LayoutCase& c = GetParam();
    const PictureRect& p = c.picture;
    Drawing d(c);
    for (int y = 0; y < c.window_height; ++y) {
        for (int x = 0; x < d.pitch; ++x) {
            bool inside = x >= p.x && x < p.x + p.width && y >= p.y && y < p.y + p.height;
            uint32_t want = UNTOUCHED;
            if (inside) {
                int source_x = (x - p.x) * 320 / p.width, source_y = (y - p.y) * 200 / p.height;
                want = d.colours[d.source[source_y * 320 + source_x]];
            }
            ASSERT_EQ(d.at(x, y), want) << "at " << x << ", " << y;
        }
    }
}

// Blocks of one source pixel differ by at most one window pixel in width
// or height, and none is lost while the picture is at least 320 x 200.
TEST_P(FullSizePictureDrawing, ScalesEvenly) {
    const LayoutCase& c = GetParam();
    const PictureRect& p = c.picture;
    Drawing d(c);
    std::vector<int> widths, heights;
    for (int x = p.x, run = 1; x < p.x + p.width; ++x, ++run) {
        if (x + 1 == p.x + p.width || d.at(x + 1, p.y) != d.at(x, p.y)) {
            widths.push_back(run);
            run = 0;
        }
    }
    for (int y = p.y, run = 1; y < p.y + p.height; ++y, ++run) {
        if (y + 1 == p.y + p.height || d.at(p.x, y + 1) != d.at(p.x, y)) {
            heights.push_back(run);
            run = 0;
        }
    }
    ASSERT_EQ(widths.size(), 320u);
    ASSERT_EQ(heights.size(), 200u);
    auto [narrowest, widest] = std::minmax_element(widths.begin(), widths.end());
    auto [lowest, highest] = std::minmax_element(heights.begin(), heights.end());
    EXPECT_LE(*widest - *narrowest, 1);
    EXPECT_LE(*highest - *lowest, 1);
}

INSTANTIATE_TEST_SUITE_P(Windows, PictureDrawing, ::testing::ValuesIn(CASES), case_name);

std::vector<LayoutCase> full_size_cases() {
    std::vector<LayoutCase> cases;
    for (const LayoutCase& c : CASES)
        if (c.picture.width >= 320 && c.picture.height >= 200) cases.push_back(c);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Windows, FullSizePictureDrawing, ::testing::ValuesIn(full_size_cases()),
                         case_name);

}  // namespace
