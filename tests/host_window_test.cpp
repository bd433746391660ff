// scrloop's window on a virtual X server through SDL's x11 driver: the band
// lights up in the 4:3 picture, follows a resize, and the program ends with
// return code 0 and its window gone on a key, a close, SIGTERM or SIGINT, but
// not on a modifier alone or Alt+Enter; and it ends when the display is lost.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "tests/child_process.h"
#include "tests/x11_probe.h"

namespace {

using test_support::eventually;

constexpr uint32_t BLACK = 0x000000, LIGHT_GREY = 0xAAAAAA;
// Deadlines are generous: a shared, loaded machine may be slow to start
// Xvfb or SDL. A passing run never waits them out.
constexpr double START_SECONDS = 30, EXIT_SECONDS = 20;

struct Rect {
    int x, y, width, height;
};

// What a VGA monitor shows of mode 13h, scaled into `picture`: each pixel
// black or light grey, each source pixel one solid block, light only on the
// scroller's band rows 184, 186, ... 198, black around the picture. Returns
// the first difference, or "" when the window shows such a picture with
// some light in it.
std::string mismatch(const test_support::WindowImage& image, Rect picture) {
    if (image.pixels.empty()) return "no image";
    int lit = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            uint32_t c = image.at(x, y);
            std::string at = std::to_string(x) + ", " + std::to_string(y);
            bool inside = x >= picture.x && x < picture.x + picture.width && y >= picture.y &&
                          y < picture.y + picture.height;
            if (!inside) {
                if (c != BLACK) return "lit outside the picture at " + at;
                continue;
            }
            int source_x = (x - picture.x) * 320 / picture.width;
            int source_y = (y - picture.y) * 200 / picture.height;
            int block_x = picture.x + (source_x * picture.width + 319) / 320;
            int block_y = picture.y + (source_y * picture.height + 199) / 200;
            if (c != BLACK && c != LIGHT_GREY) return "neither black nor light grey at " + at;
            if (c != image.at(block_x, block_y)) return "not the colour of its block at " + at;
            if (c != LIGHT_GREY) continue;
            ++lit;
            if (source_y < 184 || source_y % 2 != 0)
                return "lit source row " + std::to_string(source_y) + " at " + at;
        }
    }
    return lit > 0 ? "" : "nothing lit";
}

class HostWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x_.start(1600, 1200)) << "Xvfb did not start";
        display_ = x_.connection();
        scrloop_ = test_support::start_process(
            {{SCRLOOP_PATH},
             {"SDL_VIDEODRIVER=x11", "LSAN_OPTIONS=suppressions=" SDL_LEAKS_SUPPRESSIONS},
             {"WAYLAND_DISPLAY"},
             -1,
             -1});
        ASSERT_TRUE(eventually(START_SECONDS, [&] {
            window_ = test_support::window_of_process(display_, scrloop_);
            return window_ != 0;
        })) << "no window appeared";
        test_support::focus_window(display_, window_);
    }
    void TearDown() override { test_support::stop_process(scrloop_); }

    // Waits for the first glyph columns to reach the band in a picture
    // presented at `picture`.
    void expect_band_lit_in(Rect picture) {
        std::string difference;
        bool shown = eventually(START_SECONDS, [&] {
            difference = mismatch(test_support::grab_window(display_, window_), picture);
            return difference.empty();
        });
        EXPECT_TRUE(shown) << difference;
    }

    void press(const std::string& keys) {
        test_support::output_of({"xdotool", "key", "--clearmodifiers", keys});
    }

    // xdotool has synced its fake key events before it ends, so they wait
    // in scrloop's queue: two more frames presented prove it took them in
    // without leaving, for it checks the keyboard right after each present.
    void expect_still_running_after_two_frames() {
        test_support::UpdateWatch updates(display_, window_);
        ASSERT_TRUE(updates.ok());
        EXPECT_TRUE(updates.wait_for(2, EXIT_SECONDS)) << "no frames after the key";
        EXPECT_EQ(waitpid(scrloop_, nullptr, WNOHANG), 0) << "scrloop ended";
    }

    void expect_return_code_zero_and_no_window() {
        int status = test_support::wait_for_exit(scrloop_, EXIT_SECONDS);
        ASSERT_NE(status, -1) << "scrloop still runs";
        scrloop_ = -1;
        ASSERT_TRUE(WIFEXITED(status)) << "wait status " << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(test_support::mapped_windows(display_), 0) << "a window is left";
    }

    test_support::VirtualDisplay x_;
    Display* display_ = nullptr;
    pid_t scrloop_ = -1;
    Window window_ = 0;
};

TEST_F(HostWindow, ShowsTheBandAtFourByThreeAndEndsOnAKey) {
    test_support::WindowImage image = test_support::grab_window(display_, window_);
    EXPECT_EQ(image.width, 1280);
    EXPECT_EQ(image.height, 960);
    expect_band_lit_in({0, 0, 1280, 960});
    press("x");
    expect_return_code_zero_and_no_window();
}

TEST_F(HostWindow, ResizedWindowShowsTheLargestCentredFourByThreePicture) {
    struct Case {
        int width, height;
        Rect picture;
    };
    const Case cases[] = {
        {1000, 500, {167, 0, 666, 500}},  // wide: bars left and right
        {640, 900, {0, 210, 640, 480}},   // tall: bars above and below
        {321, 201, {26, 0, 268, 201}},    // barely bigger than the picture
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        test_support::resize_window(display_, window_, c.width, c.height);
        expect_band_lit_in(c.picture);
    }
    press("Escape");
    expect_return_code_zero_and_no_window();
}

TEST_F(HostWindow, ModifiersAloneAndAltEnterAreNoKeystrokes) {
    expect_band_lit_in({0, 0, 1280, 960});
    for (const char* keys : {"Shift_L", "Shift_R", "Control_L", "Control_R", "Alt_L",
                             "Super_L", "Caps_Lock", "Caps_Lock", "Num_Lock", "Num_Lock",
                             "alt+Return", "alt+Return"}) {
        SCOPED_TRACE(keys);
        press(keys);
        expect_still_running_after_two_frames();
    }
    press("space");
    expect_return_code_zero_and_no_window();
}

// The window manager's close button, and the signals SDL turns into the
// same request to quit.
struct CloseCase {
    const char* name;
    int signal;  // 0: a close request to the window
};

class HostWindowClosed : public HostWindow, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(HostWindowClosed, EndsTheProgramLikeAKey) {
    expect_band_lit_in({0, 0, 1280, 960});
    if (GetParam().signal)
        kill(scrloop_, GetParam().signal);
    else
        test_support::request_close(display_, window_);
    expect_return_code_zero_and_no_window();
}

INSTANTIATE_TEST_SUITE_P(Ways, HostWindowClosed,
                         ::testing::Values(CloseCase{"CloseButton", 0},
                                           CloseCase{"Sigterm", SIGTERM},
                                           CloseCase{"Sigint", SIGINT}),
                         [](const ::testing::TestParamInfo<CloseCase>& info) {
                             return std::string(info.param.name);
                         });

// Xlib ends the program when its display goes; it must not hang on the way.
TEST_F(HostWindow, EndsWhenTheDisplayIsLost) {
    expect_band_lit_in({0, 0, 1280, 960});
    x_.kill_server();
    display_ = nullptr;
    ASSERT_NE(test_support::wait_for_exit(scrloop_, EXIT_SECONDS), -1) << "scrloop still runs";
    scrloop_ = -1;
}

}  // namespace
