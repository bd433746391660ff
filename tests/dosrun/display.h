// The PC's display and keyboard as the programs see them: BIOS video modes,
// the mode-13h frame buffer at A000h, the VGA input status register whose
// retrace bit moves the frames on, and a keystroke that waits from a chosen
// frame on.
#pragma once

#include <cstdint>

#include "platform/common/frame_clock.h"
#include "tests/dosrun/cpu.h"
#include "tests/dosrun/session.h"

namespace dosrun {

class Display {
public:
    Display(Cpu& cpu, const Script& script, Outcome& outcome)
        : cpu_(cpu), script_(script), outcome_(outcome) {}

    void video_interrupt();     // INT 10h
    void keyboard_interrupt();  // INT 16h
    // Port 3DAh. A read outside retrace begins the next frame and returns
    // bit 3 set; a read during retrace ends it and returns 0.
    uint8_t read_input_status();
    bool key_waiting() const;
    uint32_t frame() const { return clock_.frame(); }
    // Saves the frame buffer if the frame in progress is one to dump.
    void dump_current_frame();

private:
    bool frame_done(uint32_t frame);
    void dump(uint32_t frame);
    [[noreturn]] void unsupported(const char* service);

    Cpu& cpu_;
    const Script& script_;
    Outcome& outcome_;
    model::FrameClock clock_;
};

}  // namespace dosrun
