// scrloop's window on a virtual X server through SDL's x11 driver: the band
// lights up in the 4:3 picture, follows a resize, and the program ends with
// return code 0 and its window gone on a key or a close, but not on a
// modifier alone or Alt+Enter; SIGTERM and SIGINT end it with their usual
// status; a lost display or a window destroyed by another client end it with
// one line of its own. A display that does not exist is no window: the
// picture goes to the terminal, or without one the program says so.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/tmux_pane.h"
#include "tests/support/x11_probe.h"

namespace {

using test_support::eventually;

constexpr uint32_t BLACK = 0x000000, LIGHT_GREY = 0xAAAAAA;
// Deadlines are generous: a shared, loaded machine may be slow to start
// Xvfb or SDL. A passing run never waits them out.
constexpr double START_SECONDS = 30, EXIT_SECONDS = 20;

struct Rect {
    int x, y, width, height;
};

// What a VGA monitor shows of mode 13h, scaled into `picture`: at the
// centre of each source pixel black or light grey, light only on the
// scroller's band rows 184, 186, ... 198; between centres no other colour
// than a grey between the two (where the scaling mixes neighbours); black
// around the picture. Returns the first difference, or "" when the window
// shows such a picture with some light in it.
std::string mismatch(const test_support::WindowImage& image, Rect picture) {
    if (image.pixels.empty()) return "no image";
    auto grey_at_most_light = [](uint32_t c) {
        uint32_t r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
        return r == g && g == b && r <= (LIGHT_GREY & 0xFF);
    };
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            uint32_t c = image.at(x, y);
            std::string at = std::to_string(x) + ", " + std::to_string(y);
            bool inside = x >= picture.x && x < picture.x + picture.width && y >= picture.y &&
                          y < picture.y + picture.height;
            if (!inside && c != BLACK) return "lit outside the picture at " + at;
            if (inside && !grey_at_most_light(c)) return "not black, grey or light grey at " + at;
        }
    }
    int lit = 0;
    for (int source_y = 0; source_y < 200; ++source_y) {
        for (int source_x = 0; source_x < 320; ++source_x) {
            int x = picture.x + static_cast<int>((source_x + 0.5) * picture.width / 320);
            int y = picture.y + static_cast<int>((source_y + 0.5) * picture.height / 200);
            uint32_t c = image.at(x, y);
            std::string at = std::to_string(x) + ", " + std::to_string(y);
            if (c != BLACK && c != LIGHT_GREY) return "neither black nor light grey at " + at;
            if (c != LIGHT_GREY) continue;
            ++lit;
            if (source_y < 184 || source_y % 2 != 0)
                return "lit source row " + std::to_string(source_y) + " at " + at;
        }
    }
    return lit > 0 ? "" : "nothing lit";
}

// A file, already deleted, for what a program writes to one of its outputs.
class CapturedOutput {
public:
    CapturedOutput() {
        char name[] = "/tmp/scrloop-output-XXXXXX";
        fd_ = mkstemp(name);
        if (fd_ >= 0) unlink(name);
    }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;
    ~CapturedOutput() {
        if (fd_ >= 0) close(fd_);
    }
    int fd() const { return fd_; }
    std::string text() const {
        std::string all;
        char chunk[4096];
        ssize_t n;
        for (off_t at = 0; (n = pread(fd_, chunk, sizeof chunk, at)) > 0; at += n)
            all.append(chunk, static_cast<size_t>(n));
        return all;
    }

private:
    int fd_ = -1;
};

std::string program_status(int status) {
    if (status == -1) return "still running";
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    return "exit code " + std::to_string(WEXITSTATUS(status));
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
             errors_.fd()});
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

    // "exit code N" or "killed by signal N", once scrloop has ended.
    std::string ending() {
        int status = test_support::wait_for_exit(scrloop_, EXIT_SECONDS);
        if (status != -1) scrloop_ = -1;
        return program_status(status);
    }

    void expect_return_code_zero_and_no_window() {
        EXPECT_EQ(ending(), "exit code 0");
        EXPECT_EQ(test_support::mapped_windows(display_), 0) << "a window is left";
    }

    CapturedOutput errors_;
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

TEST_F(HostWindow, CloseButtonEndsTheProgramLikeAKey) {
    expect_band_lit_in({0, 0, 1280, 960});
    test_support::request_close(display_, window_);
    expect_return_code_zero_and_no_window();
}

// As in the terminal: the shell reports 130 and 143.
class HostWindowSignalled : public HostWindow, public ::testing::WithParamInterface<int> {};

TEST_P(HostWindowSignalled, EndsWithTheSignalsUsualStatus) {
    expect_band_lit_in({0, 0, 1280, 960});
    kill(scrloop_, GetParam());
    EXPECT_EQ(ending(), "killed by signal " + std::to_string(GetParam()));
    EXPECT_EQ(test_support::mapped_windows(display_), 0) << "a window is left";
}

INSTANTIATE_TEST_SUITE_P(Signals, HostWindowSignalled, ::testing::Values(SIGTERM, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM ? "Sigterm" : "Sigint");
                         });

// One line of the program's own, not Xlib's report, and no hang on the way.
TEST_F(HostWindow, EndsWithALineOfItsOwnWhenTheDisplayIsLost) {
    expect_band_lit_in({0, 0, 1280, 960});
    std::string name = std::getenv("DISPLAY");
    x_.kill_server();
    display_ = nullptr;
    EXPECT_EQ(ending(), "exit code 1");
    EXPECT_EQ(errors_.text(), "scrloop: lost the connection to the X display " + name + "\n");
}

TEST_F(HostWindow, EndsWithALineOfItsOwnWhenAnotherClientDestroysTheWindow) {
    expect_band_lit_in({0, 0, 1280, 960});
    test_support::destroy_window(display_, window_);
    EXPECT_EQ(ending(), "exit code 1");
    EXPECT_EQ(errors_.text(),
              "scrloop: the window was destroyed by another client of the X display " +
                  std::string(std::getenv("DISPLAY")) + "\n");
}

// A loopback port held bound but not listening refuses every connection:
// the X display on it, 127.0.0.1:(port - 6000), does not exist, as a stale
// DISPLAY left by ssh, and no other test can take it meanwhile.
class DisplayThatDoesNotExist {
public:
    DisplayThatDoesNotExist() {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        int port = ntohs(address.sin_port);
        if (port > 6000) name_ = "127.0.0.1:" + std::to_string(port - 6000);
    }
    ~DisplayThatDoesNotExist() { close(fd_); }
    const std::string& name() const { return name_; }

private:
    int fd_ = -1;
    std::string name_;
};

struct StaleDisplayCase {
    const char* name;
    const char* variable;  // DISPLAY or WAYLAND_DISPLAY; the other is unset
    bool with_terminal;
};

void PrintTo(const StaleDisplayCase& c, std::ostream* out) { *out << c.name; }

class StaleDisplay : public ::testing::TestWithParam<StaleDisplayCase> {};

TEST_P(StaleDisplay, IsNoWindow) {
    const StaleDisplayCase& c = GetParam();
    DisplayThatDoesNotExist x;
    ASSERT_NE(x.name(), "");
    std::string value = std::string(c.variable) == "DISPLAY"
                            ? x.name()
                            : "/nonexistent/scrloop-test/wayland-0";
    std::string other = std::string(c.variable) == "DISPLAY" ? "WAYLAND_DISPLAY" : "DISPLAY";
    if (c.with_terminal) {
        test_support::Tmux tmux;
        tmux.start(170, 55, "unset " + other + " SDL_VIDEODRIVER; export " + c.variable + "=" +
                                value + " TERM=tmux-256color COLORTERM=truecolor LC_ALL=C.UTF-8; " +
                                SCRLOOP_PATH + "; echo exit-code:$?; exec sleep 600");
        EXPECT_TRUE(eventually(START_SECONDS, [&] { return test_support::band_lit(tmux.screen()); }))
            << "no picture in the terminal:\n" << tmux.screen();
        tmux.send_keys("x");
        EXPECT_TRUE(eventually(EXIT_SECONDS, [&] {
            return tmux.screen().find("exit-code:0") != std::string::npos;
        })) << tmux.screen();
        return;
    }
    CapturedOutput out, errors;
    pid_t scrloop = test_support::start_process(
        {{SCRLOOP_PATH}, {std::string(c.variable) + "=" + value}, {other, "SDL_VIDEODRIVER"},
         out.fd(), errors.fd()});
    int status = test_support::wait_for_exit(scrloop, EXIT_SECONDS);
    if (status == -1) test_support::stop_process(scrloop);
    EXPECT_EQ(program_status(status), "exit code 1");
    std::string line = "scrloop: nowhere to show the picture: no window (no display answers at " +
                       std::string(c.variable) + "=" + value +
                       ") and standard output is not a terminal\n";
    EXPECT_NE(errors.text().find(line), std::string::npos) << errors.text();
}

INSTANTIATE_TEST_SUITE_P(
    Displays, StaleDisplay,
    ::testing::Values(StaleDisplayCase{"X11InATerminal", "DISPLAY", true},
                      StaleDisplayCase{"X11WithoutATerminal", "DISPLAY", false},
                      StaleDisplayCase{"WaylandInATerminal", "WAYLAND_DISPLAY", true},
                      StaleDisplayCase{"WaylandWithoutATerminal", "WAYLAND_DISPLAY", false}),
    [](const ::testing::TestParamInfo<StaleDisplayCase>& info) {
        return std::string(info.param.name);
    });

}  // namespace
