// How far a long run has got, as one line on standard error that redraws
// itself: frames done of all and the time left, a few times a second, and
// gone at the end. Nothing at all when standard error is not a terminal.
#pragma once

#include <cstdint>
#include <string>

namespace video {

class ProgressLine {
public:
    ProgressLine(const char* program, uint32_t total);
    ~ProgressLine() { clear(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void show(uint32_t done);
    void clear();

private:
    std::string program_;
    uint32_t total_;
    bool on_terminal_;
    bool shown_ = false;
    double started_;
    double next_ = 0;
};

// "invitation: frame 1,200 of 10,665, 0:41 left": the time left as the
// frames so far have gone; no time until a frame is done.
std::string progress_text(const std::string& program, uint32_t done, uint32_t total,
                          double seconds_so_far);

}  // namespace video
