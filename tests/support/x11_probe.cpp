/*
 * Starts Xvfb, connects to it, and looks at or acts on a program's windows through that
 * connection. start() learns the display number through a pipe and puts it in DISPLAY, so programs
 * to be watched must be launched after it. The window functions query the server afresh each time
 * and report a vanished window by an empty or zero result. UpdateWatch turns damage events from
 * the same connection into a list of arrival times, and must be destroyed before that connection
 * closes.
 */
#include "tests/support/x11_probe.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/support/child_process.h"

namespace test_support {
namespace {

// Xlib's default handler ends the process on an error. With this one, the failed call's return
// value tells the caller instead.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

// Reads the display number Xvfb writes once it accepts connections.
bool read_display_number(int fd, std::string* number) {
    // Reads one byte at a time up to the newline. The poll wakes every 100 ms so that the 30
    // second limit holds even if the server stays silent, and a closed pipe ends the wait at once.
    double end = monotonic_seconds() + 30;
    char c;
    while (monotonic_seconds() < end) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 100) != 1) continue;
        if (read(fd, &c, 1) != 1) return false;
        if (c == '\n') return !number->empty();
        *number += c;
    }
    return false;
}

// Returns 0 unless the property is exactly one 32-bit CARDINAL. Xlib hands format 32 data over as
// longs, even where a long has 64 bits, hence the cast.
unsigned long cardinal_property(Display* display, Window window, Atom property) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    unsigned long value = 0;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data && count == 1 && format == 32)
        value = *reinterpret_cast<unsigned long*>(data);
    if (data) XFree(data);
    return value;
}

std::vector<Window> mapped_top_level_windows(Display* display) {
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    std::vector<Window> mapped;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return mapped;
    // A window may go between the tree query and this one; its attributes then fail and it is
    // skipped.
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable)
            mapped.push_back(children[i]);
    }
    if (children) XFree(children);
    return mapped;
}

}  // namespace

VirtualDisplay::~VirtualDisplay() {
    if (connection_) XCloseDisplay(connection_);
    // Also reached when start() failed after launching the server. stop_process() is used only if
    // the wait after SIGTERM returns -1.
    if (server_ > 0) {
        kill(server_, SIGTERM);
        if (wait_for_exit(server_, 10) == -1) stop_process(server_);
    }
}

// Needs an open connection. Both members are reset so that the destructor does not close or stop
// anything twice.
void VirtualDisplay::kill_server() {
    XCloseDisplay(connection_);  // afterwards it could only fail
    connection_ = nullptr;
    stop_process(server_);
    server_ = -1;
}

bool VirtualDisplay::start(int width, int height) {
    int ready[2];
    if (pipe(ready) != 0) return false;
    fcntl(ready[0], F_SETFD, FD_CLOEXEC);  // the server gets only its end
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    int devnull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    server_ = start_process({{"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0",
                              screen, "-nolisten", "tcp", "-noreset"},
                             {}, {}, devnull, devnull});
    // With this copy of the write end still open, a server that died early would not show as the
    // end of the pipe, and the read would wait out its full limit.
    close(ready[1]);
    close(devnull);
    std::string number;
    bool started = read_display_number(ready[0], &number);
    close(ready[0]);
    if (!started) return false;
    std::string name = ":" + number;
    setenv("DISPLAY", name.c_str(), 1);
    // The handler holds for the whole process, not just for this connection.
    XSetErrorHandler(ignore_x_error);
    connection_ = XOpenDisplay(name.c_str());
    return connection_ != nullptr;
}

Window window_of_process(Display* display, pid_t pid) {
    // The program sets this property itself. A window without it reads as 0 and so matches no real
    // pid.
    Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
    for (Window window : mapped_top_level_windows(display))
        if (cardinal_property(display, window, pid_atom) == static_cast<unsigned long>(pid))
            return window;
    return 0;
}

int mapped_windows(Display* display) {
    return static_cast<int>(mapped_top_level_windows(display).size());
}

WindowImage grab_window(Display* display, Window window) {
    WindowImage image;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return image;
    // Fails if the window has gone or shrunk since its size was read; the image then stays empty.
    XImage* x = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes,
                          ZPixmap);
    if (!x) return image;
    image.width = attributes.width;
    image.height = attributes.height;
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    // XGetPixel deals with the row padding and byte order of the image; the mask keeps the 24
    // colour bits.
    for (int row = 0; row < image.height; ++row)
        for (int column = 0; column < image.width; ++column)
            image.pixels[row * image.width + column] = XGetPixel(x, column, row) & 0xFFFFFF;
    XDestroyImage(x);
    return image;
}

void resize_window(Display* display, Window window, int width, int height) {
    XResizeWindow(display, window, width, height);
    // Returns once the server has handled the request, which does not mean the program has
    // redrawn.
    XSync(display, False);
}

void request_close(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    // An empty event mask sends the message to the client that created the window, whatever events
    // it selected.
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}

void focus_window(Display* display, Window window) {
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
}

void destroy_window(Display* display, Window window) {
    XDestroyWindow(display, window);
    XSync(display, False);
}

UpdateWatch::UpdateWatch(Display* display, Window window) : display_(display) {
    int error_base;
    // Without the extension damage_ stays 0, so ok() is false and both waiting methods return at
    // once.
    if (!XDamageQueryExtension(display, &event_base_, &error_base)) return;
    // Raw rectangles report each drawing without the damage having to be subtracted in between.
    // The sync makes sure that the watch is in place before the constructor returns.
    damage_ = XDamageCreate(display, window, XDamageReportRawRectangles);
    XSync(display, False);
}

UpdateWatch::~UpdateWatch() {
    if (damage_) XDamageDestroy(display_, damage_);  // already gone with its window: ignored
    XSync(display_, False);
}

// One drawing request may report several rectangles; the last says so.
void UpdateWatch::take_events(double until) {
    while (monotonic_seconds() < until) {
        // XNextEvent would block past the deadline on an empty queue, so the wait is a 10 ms poll
        // that lets the loop check the time.
        if (!XPending(display_)) {
            pollfd ready{ConnectionNumber(display_), POLLIN, 0};
            poll(&ready, 1, 10);
            continue;
        }
        XEvent event;
        XNextEvent(display_, &event);
        // The server assigns the extension's event numbers at run time. Other events on this
        // connection are dropped here.
        if (event.type != event_base_ + XDamageNotify) continue;
        const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
        if (notify.damage != damage_ || notify.more) continue;
        // The time is taken when the event is read, so updates left queued between calls are
        // stamped late. Returning after one lets wait_for() count again.
        arrivals_.push_back(monotonic_seconds());
        return;
    }
}

bool UpdateWatch::wait_for(int count, double seconds) {
    if (!ok()) return false;
    double end = monotonic_seconds() + seconds;
    // Counts from what is already recorded: with 5 arrivals and a count of 2 it waits for 7.
    size_t wanted = arrivals_.size() + count;
    while (arrivals_.size() < wanted && monotonic_seconds() < end) take_events(end);
    return arrivals_.size() >= wanted;
}

void UpdateWatch::listen(double seconds) {
    if (!ok()) return;
    double end = monotonic_seconds() + seconds;
    while (monotonic_seconds() < end) take_events(end);
}

}  // namespace test_support
