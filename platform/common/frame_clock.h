// The display and keyboard of a PC that runs by frames rather than by time
// (the scripted backend and the DOS runner): the retrace bit of the input
// status register moves the frames on, and a scripted keystroke waits from
// the start of its frame on.
#pragma once

#include <cstdint>

#include "platform/services.h"

namespace model {

// Frame 1 is the first frame after start-up; a keystroke for frame 1 is
// already waiting at start-up, before any retrace.
inline bool key_waiting(uint32_t key_at_frame, uint32_t frame) {
    return key_at_frame != 0 && (frame >= key_at_frame || key_at_frame == 1);
}

class FrameClock {
public:
    // A read of the input status register. A read during retrace ends it
    // and returns 0. A read outside retrace begins the next frame and returns
    // the retrace bit: first `frame_done(frame)` hears of the frame that has
    // made its whole pass (none before the first), and returns false to stop
    // the run there, beginning nothing.
    template <class FrameDone>
    uint8_t read_input_status(FrameDone&& frame_done) {
        if (in_retrace_) {
            in_retrace_ = false;
            return 0;
        }
        if (frame_ > 0 && !frame_done(frame_)) return platform::STATUS_VERTICAL_RETRACE;
        ++frame_;
        in_retrace_ = true;
        return platform::STATUS_VERTICAL_RETRACE;
    }

    uint32_t frame() const { return frame_; }  // retraces begun so far

private:
    uint32_t frame_ = 0;
    bool in_retrace_ = false;
};

}  // namespace model
