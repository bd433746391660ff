/*
 * Answers an emulated program's video and keyboard interrupts and its reads of the input status.
 * Those status reads are the clock: every new retrace advances frame_, and the script's key, dumps
 * and stop all go by that number. Requests outside the few supported ones end the tool.
 */
#include "tools/dosrun/display.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace dosrun {
namespace {

constexpr uint32_t FRAME_BUFFER = 0xA0000;
constexpr size_t FRAME_BYTES = 64000;
constexpr uint16_t KEY_ENTER = 0x1C0D;  // scan code and character of the key

}  // namespace

void Display::video_interrupt() {
    if (cpu_.ah() != 0x00) unsupported("INT 10h");
    // Bit 7 asks to keep the memory: 0x93 sets mode 0x13 without blacking the screen.
    uint8_t mode = cpu_.al() & 0x7F;
    bool keep_memory = (cpu_.al() & 0x80) != 0;
    if (mode != 0x13 && mode != 0x03) unsupported("INT 10h AH=00h");
    outcome_.video_mode = mode;
    if (mode == 0x13 && !keep_memory) {
        std::vector<uint8_t> black(0x10000, 0);
        cpu_.write(FRAME_BUFFER, black.data(), black.size());
    }
}

void Display::keyboard_interrupt() {
    if (cpu_.ah() != 0x01) unsupported("INT 16h");
    bool waiting = key_waiting();
    if (waiting) cpu_.set_reg16(UC_X86_REG_AX, KEY_ENTER);
    // A clear zero flag means a key is waiting. The key is not used up, so later checks find it
    // again.
    cpu_.set_flag(Cpu::ZERO, !waiting);
}

bool Display::key_waiting() const {
    uint32_t key_at = script_.key_at_frame;
    // 0 means no key at all, and 1 a key there from the start, before any retrace.
    return key_at != 0 && (frame_ >= key_at || key_at == 1);
}

uint8_t Display::read_input_status() {
    // Reads alternate between 0x08 and 0x00, so a loop waiting for either state ends within two
    // reads.
    if (!in_retrace_) {
        begin_retrace();
        return 0x08;
    }
    in_retrace_ = false;
    return 0x00;
}

// The frame before this retrace has made its whole pass through the loop.
void Display::begin_retrace() {
    if (frame_ > 0) {
        // Dumped before the stop check, so that the last frame can be saved as well.
        if (script_.dump_frames.count(frame_)) dump(frame_);
        if (frame_ == script_.stop_after_frame) {
            outcome_.ending = Ending::STOPPED;
            cpu_.stop();
            return;
        }
    }
    ++frame_;
    in_retrace_ = true;
}

void Display::dump_current_frame() {
    if (script_.dump_frames.count(frame_)) dump(frame_);
}

void Display::dump(uint32_t frame) {
    std::vector<uint8_t> pixels(FRAME_BYTES);
    cpu_.read(FRAME_BUFFER, pixels.data(), pixels.size());
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%05u.raw", static_cast<unsigned>(frame));
    std::string path = script_.dump_dir + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    // fclose counts too, since buffered bytes may fail to reach the disk only then.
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
