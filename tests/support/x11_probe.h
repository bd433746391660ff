// A private virtual X server, and what a test or bench needs to see of a
// program's window on it: where it is, its pixels, its updates.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <sys/types.h>

#include <cstdint>
#include <vector>

namespace test_support {

// Xvfb on a display number it picks itself, so that runs side by side never
// meet; DISPLAY names it for this process and its children while it runs.
// X errors (a window that has just gone) are ignored, not fatal.
class VirtualDisplay {
public:
    VirtualDisplay() = default;
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    ~VirtualDisplay();

    bool start(int width, int height);
    // Closes the connection and kills the server, as a crash would.
    void kill_server();
    Display* connection() const { return connection_; }
    pid_t server() const { return server_; }

private:
    pid_t server_ = -1;
    Display* connection_ = nullptr;
};

// The mapped top-level window of process `pid`, or 0 while there is none.
Window window_of_process(Display* display, pid_t pid);
// How many top-level windows are mapped, whoever they belong to.
int mapped_windows(Display* display);

struct WindowImage {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB, row by row
    uint32_t at(int x, int y) const { return pixels[y * width + x]; }
};

// Empty when the window has gone.
WindowImage grab_window(Display* display, Window window);
void resize_window(Display* display, Window window, int width, int height);
// What a window manager sends when the user clicks the close button.
void request_close(Display* display, Window window);
void focus_window(Display* display, Window window);
// As another client can: the window goes, its owner is not asked.
void destroy_window(Display* display, Window window);

// Hears every drawing into a window, by the X server's damage reports; a
// program that presents one picture a frame makes one update a frame.
class UpdateWatch {
public:
    UpdateWatch(Display* display, Window window);
    UpdateWatch(const UpdateWatch&) = delete;
    UpdateWatch& operator=(const UpdateWatch&) = delete;
    ~UpdateWatch();

    bool ok() const { return damage_ != 0; }
    // Waits until `count` more updates have come, at most `seconds`.
    bool wait_for(int count, double seconds);
    // Collects updates for `seconds`.
    void listen(double seconds);
    // When each update came, on this process's monotonic clock.
    const std::vector<double>& arrivals() const { return arrivals_; }

private:
    void take_events(double until);

    Display* display_;
    Damage damage_ = 0;
    int event_base_ = 0;
    std::vector<double> arrivals_;
};

}  // namespace test_support
