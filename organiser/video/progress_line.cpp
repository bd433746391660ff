/*
 * Draws and wipes the one-line progress display. The constructor settles once whether standard
 * error is a terminal and notes the start time; show() then redraws no more often than
 * REDRAW_SECONDS allows, and clear() wipes only a line that was drawn.
 */
#include "organiser/video/progress_line.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>

#include "organiser/invitation/invitation_file.h"

namespace video {
namespace {

constexpr double REDRAW_SECONDS = 0.25;

double now() {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// "1:05".
std::string minutes(double seconds) {
    // Rounded before it is split, so 59.6 seconds gives "1:00" and not "0:60".
    unsigned whole = unsigned(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%u:%02u", whole / 60, whole % 60);
    return text;
}

}  // namespace

std::string progress_text(const std::string& program, uint32_t done, uint32_t total,
                          double seconds_so_far) {
    std::string text = program + ": frame " + invitation::with_thousands(done) + " of " +
                       invitation::with_thousands(total);
    // Without a finished frame there is no pace to divide by.
    if (done == 0) return text;
    // 1,200 of 10,665 frames in 5.2 s leave 9,465 at the same pace: 41 s, shown as "0:41".
    return text + ", " + minutes(seconds_so_far / done * (total - done)) + " left";
}

ProgressLine::ProgressLine(const char* program, uint32_t total)
    : program_(program), total_(total), on_terminal_(isatty(STDERR_FILENO) == 1), started_(now()) {}

void ProgressLine::show(uint32_t done) {
    if (!on_terminal_) return;
    double t = now();
    if (t < next_) return;
    next_ = t + REDRAW_SECONDS;
    // Back to the line's start, the text, and the rest of the line cleared.
    std::fprintf(stderr, "\r%s\033[K", progress_text(program_, done, total_, t - started_).c_str());
    std::fflush(stderr);
    shown_ = true;
}

void ProgressLine::clear() {
    if (!shown_) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    shown_ = false;
}

}  // namespace video
