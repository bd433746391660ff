/*
 * Answers the emulated program's video and keyboard calls, and lets its polling of the input
 * status port drive the frame count. Each poll goes to the frame clock together with frame_done()
 * as callback, which saves the frame buffer for listed frames and stops the CPU after the chosen
 * one. The waiting key depends only on the script and the current frame. A BIOS call outside the
 * few handled here ends the process with status 3.
 */
#include "tests/dosrun/display.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/common/frame_run.h"
#include "platform/services.h"

namespace dosrun {
namespace {

constexpr uint32_t FRAME_BUFFER = 0xA0000;
constexpr uint16_t KEY_ENTER = 0x1C0D;  // scan code and character of the key

}  // namespace

void Display::video_interrupt() {
    if (cpu_.ah() != 0x00) unsupported("INT 10h");
    // Bit 7 of AL asks to keep the display memory and is not part of the mode: AL = 93h selects
    // mode 13h without clearing.
    uint8_t mode = cpu_.al() & 0x7F;
    bool keep_memory = (cpu_.al() & 0x80) != 0;
    if (mode != 0x13 && mode != 0x03) unsupported("INT 10h AH=00h");
    outcome_.video_mode = mode;
    if (mode == 0x13 && !keep_memory) {
        // Clears the full 64 KiB at A000h, not just the 64,000 bytes that 320x200 pixels take.
        std::vector<uint8_t> black(0x10000, 0);
        cpu_.write(FRAME_BUFFER, black.data(), black.size());
    }
}

// AH = 01h only looks at the key and does not remove it, so repeated calls in a frame give the
// same answer. ZF clear means a key is in AX; with ZF set, AX keeps its old value.
void Display::keyboard_interrupt() {
    if (cpu_.ah() != 0x01) unsupported("INT 16h");
    bool waiting = key_waiting();
    if (waiting) cpu_.set_reg16(UC_X86_REG_AX, KEY_ENTER);
    cpu_.set_flag(Cpu::ZERO, !waiting);
}

bool Display::key_waiting() const {
    return model::key_waiting(script_.key_at_frame, clock_.frame());
}

uint8_t Display::read_input_status() {
    return clock_.read_input_status([this](uint32_t frame) { return frame_done(frame); });
}

// The frame has made its whole pass through the loop.
bool Display::frame_done(uint32_t frame) {
    // Saving comes before the stop test so that the last frame can be dumped too.
    if (script_.dump_frames.count(frame)) dump(frame);
    if (frame != script_.stop_after_frame) return true;
    // The ending is recorded here because Cpu::run() reports just that it was stopped, not why.
    outcome_.ending = Ending::STOPPED;
    cpu_.stop();
    return false;
}

void Display::dump_current_frame() {
    // Serves a frame that is still in progress, for which frame_done() has not saved anything yet.
    if (script_.dump_frames.count(clock_.frame())) dump(clock_.frame());
}

void Display::dump(uint32_t frame) {
    std::vector<uint8_t> pixels(platform::FRAME_BYTES);
    cpu_.read(FRAME_BUFFER, pixels.data(), pixels.size());
    std::string path = script_.dump_dir + frame_run::frame_file(frame, ".raw");
    FILE* f = std::fopen(path.c_str(), "wb");
    // The result of fclose counts as well, since buffered bytes may reach the disk only then and a
    // full disk would show up there.
    if (!f || std::fwrite(pixels.data(), 1, pixels.size(), f) != pixels.size() ||
        std::fclose(f) != 0) {
        std::fprintf(stderr, "dosrun: cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

void Display::unsupported(const char* service) {
    std::fprintf(stderr, "dosrun: unsupported call %s with AX=%04Xh\n", service,
                 cpu_.reg16(UC_X86_REG_AX));
    std::exit(3);
}

}  // namespace dosrun
