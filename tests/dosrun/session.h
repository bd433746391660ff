// One run of a DOS program under the runner: what it is given and what it
// leaves behind.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace dosrun {

struct Script {
    std::vector<uint8_t> program;  // the .COM image or the whole MZ file
    std::string tail;              // command tail without its CR
    std::string root = ".";        // host directory standing for C:\ .
    uint32_t key_at_frame = 0;     // 0: no key; 1: already waiting at start
    std::set<uint32_t> dump_frames;
    std::string dump_dir;
    uint32_t stop_after_frame = 0;  // 0: run until the program leaves
    bool count_instructions = false;
    double timeout_seconds = 60;
    int64_t disk_free = -1;  // bytes the files may still take in all; -1: no end
};

// Instructions executed in one frame between the status read that saw
// retrace begin and the next status read: the frame's work without polling.
struct FrameCount {
    uint32_t frame;
    uint64_t instructions;
};

enum class Ending { TERMINATED, STOPPED, TIMED_OUT, FAULT };

struct Outcome {
    Ending ending = Ending::FAULT;
    uint8_t return_code = 0;
    uint32_t frame = 0;        // the frame the program was in at the end
    uint8_t video_mode = 0x03;
    bool key_waiting = false;
    std::string fault;
    std::string console;  // everything written through DOS to the console
    std::vector<FrameCount> frame_counts;
    uint64_t instructions = 0;  // all of the run, when counted
};

Outcome run(const Script& script);

}  // namespace dosrun
