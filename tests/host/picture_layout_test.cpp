// Where the 320 x 200 picture lands in a window of any size: the largest
// centred 4:3 rectangle, black bars around it, every source pixel the same
// size: enlarged by whole numbers, then smoothly by what remains.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
    {"WholeFactors", 1600, 1200, {0, 0, 1600, 1200}},
    {"WideRoundsTheWidthDown", 1000, 500, {167, 0, 666, 500}},
    {"TallBarsAboveAndBelow", 640, 900, {0, 210, 640, 480}},
    {"BelowTwiceThePicture", 480, 360, {0, 0, 480, 360}},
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

bool whole_factors(const PictureRect& p) { return p.width % 320 == 0 && p.height % 200 == 0; }

uint32_t distinct_colour(int index) { return 0x00010203u * index + 0x100000; }

// A picture given as a palette index for each source pixel, drawn into a
// canvas with a spare column past the window's width, as a pitch may give.
struct Drawing {
    std::vector<uint8_t> source = std::vector<uint8_t>(320 * 200);
    uint32_t colours[256];
    std::vector<uint32_t> canvas;
    int pitch;

    Drawing(const LayoutCase& c, uint8_t (*index_at)(int x, int y),
            uint32_t (*colour_of)(int index) = distinct_colour)
        : pitch(c.window_width + 3) {
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) source[y * 320 + x] = index_at(x, y);
        for (int i = 0; i < 256; ++i) colours[i] = colour_of(i);
        canvas.assign(static_cast<size_t>(pitch) * c.window_height, UNTOUCHED);
        PictureLayout layout;
        layout.lay_out(c.window_width, c.window_height);
        for (int row = 0; row < 200; ++row) layout.take_row(row, &source[row * 320], colours);
        layout.draw_canvas_rows(0, c.window_height, canvas.data(), pitch);
    }
    uint32_t at(int x, int y) const { return canvas[y * pitch + x]; }
};

// Neighbouring pixels all differ, with one distinct colour for each index.
uint8_t all_differ(int x, int y) { return static_cast<uint8_t>(x + 17 * y); }

int centre(int source, int source_size, int picture_at, int picture_size) {
    return picture_at + static_cast<int>((source + 0.5) * picture_size / source_size);
}

class PictureDrawing : public ::testing::TestWithParam<LayoutCase> {};
class FullSizePictureDrawing : public PictureDrawing {};
class DoubledPictureDrawing : public PictureDrawing {};
class WholeFactorPictureDrawing : public PictureDrawing {};

// The canvas outside the picture, and past the window's width, is left alone.
TEST_P(PictureDrawing, LeavesTheCanvasAroundThePictureAlone) {
    const LayoutCase& c = GetParam();
    const PictureRect& p = c.picture;
    Drawing d(c, all_differ);
    for (int y = 0; y < c.window_height; ++y) {
        for (int x = 0; x < d.pitch; ++x) {
            bool inside = x >= p.x && x < p.x + p.width && y >= p.y && y < p.y + p.height;
            if (!inside) {
                ASSERT_EQ(d.at(x, y), UNTOUCHED) << "at " << x << ", " << y;
            }
        }
    }
}

// At the centre of each source pixel the window shows its colour unmixed,
// while the picture is at least 320 x 200.
TEST_P(FullSizePictureDrawing, ShowsEachSourcePixelAtItsCentre) {
    const LayoutCase& c = GetParam();
    const PictureRect& p = c.picture;
    Drawing d(c, all_differ);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            int wx = centre(x, 320, p.x, p.width), wy = centre(y, 200, p.y, p.height);
            ASSERT_EQ(d.at(wx, wy), d.colours[d.source[y * 320 + x]]) << "source " << x << ", " << y;
        }
    }
}

// With whole factors every window pixel shows the source pixel under it.
TEST_P(WholeFactorPictureDrawing, IsNearestNeighbour) {
    const LayoutCase& c = GetParam();
    const PictureRect& p = c.picture;
    Drawing d(c, all_differ);
    for (int y = p.y; y < p.y + p.height; ++y) {
        for (int x = p.x; x < p.x + p.width; ++x) {
            int source_x = (x - p.x) * 320 / p.width, source_y = (y - p.y) * 200 / p.height;
            ASSERT_EQ(d.at(x, y), d.colours[d.source[source_y * 320 + source_x]])
                << "at " << x << ", " << y;
        }
    }
}

// Lone white pixels on black, every third column of every third row.
uint8_t lone_pixels(int x, int y) { return x % 3 == 0 && y % 3 == 0 ? 255 : 0; }

uint32_t white_or_black(int index) { return index == 255 ? 0xFFFFFF : 0; }

// The light of one channel, 0 to 1.
double light(uint32_t colour) { return (colour & 0xFF) / 255.0; }

// From twice the size on, every lone pixel gives off the same light along
// a row and a column through its centre: the window's width (height) of a
// source pixel, to a small part of one window pixel. Plain nearest-neighbour
// scaling by 4.5 makes pixels 4 and 5 wide.
TEST_P(DoubledPictureDrawing, GivesEverySourcePixelTheSameSize) {
    const LayoutCase& c = GetParam();
    const PictureRect& p = c.picture;
    Drawing d(c, lone_pixels, white_or_black);
    double pixel_width = p.width / 320.0, pixel_height = p.height / 200.0;
    double worst = 0;
    for (int sy = 0; sy < 200; sy += 3) {
        for (int sx = 0; sx < 320; sx += 3) {
            int wx = centre(sx, 320, p.x, p.width), wy = centre(sy, 200, p.y, p.height);
            double across = 0, down = 0;
            // Out to the middle of the black gaps on either side.
            int reach_x = static_cast<int>(1.5 * pixel_width), reach_y = static_cast<int>(1.5 * pixel_height);
            for (int x = std::max(p.x, wx - reach_x); x <= std::min(p.x + p.width - 1, wx + reach_x); ++x)
                across += light(d.at(x, wy));
            for (int y = std::max(p.y, wy - reach_y); y <= std::min(p.y + p.height - 1, wy + reach_y); ++y)
                down += light(d.at(wx, y));
            worst = std::max({worst, std::fabs(across - pixel_width), std::fabs(down - pixel_height)});
        }
    }
    EXPECT_LT(worst, 0.2) << "pixels " << pixel_width << " x " << pixel_height;
}

INSTANTIATE_TEST_SUITE_P(Windows, PictureDrawing, ::testing::ValuesIn(CASES), case_name);

std::vector<LayoutCase> cases_where(bool (*keep)(const PictureRect&)) {
    std::vector<LayoutCase> cases;
    for (const LayoutCase& c : CASES)
        if (keep(c.picture)) cases.push_back(c);
    return cases;
}

bool full_size(const PictureRect& p) { return p.width >= 320 && p.height >= 200; }
bool twice_the_size(const PictureRect& p) { return p.width >= 640 && p.height >= 400; }

INSTANTIATE_TEST_SUITE_P(Windows, FullSizePictureDrawing,
                         ::testing::ValuesIn(cases_where(full_size)), case_name);
INSTANTIATE_TEST_SUITE_P(Windows, DoubledPictureDrawing,
                         ::testing::ValuesIn(cases_where(twice_the_size)), case_name);
INSTANTIATE_TEST_SUITE_P(Windows, WholeFactorPictureDrawing,
                         ::testing::ValuesIn(cases_where(whole_factors)), case_name);

}  // namespace
