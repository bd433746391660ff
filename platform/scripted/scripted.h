// A simulated PC for tests and captures: a display whose retrace advances one
// frame per wait, keystrokes that arrive at a chosen frame, in-memory files
// whose reads, writes and closes can be cut short or failed, a recorded
// console, and a terminate that returns control to the caller of run().
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/common/frame_clock.h"

namespace scripted {

using Bytes = std::vector<uint8_t>;

// The pixels are model::frame_pixels().
struct Display {
    uint8_t video_mode = 0x03;
    std::vector<uint8_t> mode_history;  // every mode set, in order
    model::FrameClock clock;
};

// What the next read or write transfers: the count asked, fewer, or a failure.
struct Transfer {
    bool fails = false;
    uint16_t count = 0;
};
// Called with the 1-based index of the read (or write) among all of the run
// and the count asked; returns what that call does.
using TransferRule = std::function<Transfer(int call, uint16_t asked)>;

struct Script {
    uint32_t key_at_frame = 0;   // 0: no key; 1: already waiting at start-up
    uint32_t stop_after_frame = 0;  // 0: run until the program leaves
    std::function<void(uint32_t frame)> on_frame_end;
    std::vector<std::string> arguments;  // after the program's name
    // When set, the names come from this tail as DOS keeps it (ended by CR),
    // parsed as the DOS backend parses it, and `arguments` are not looked at.
    std::optional<std::string> command_tail;
    TransferRule read_rule;
    TransferRule write_rule;
    bool closes_fail = false;  // every close reports that data may be lost
};

struct Machine {
    Display display;
    std::map<std::string, std::shared_ptr<Bytes>> files;  // links share data
    std::set<std::string> uncreatable;
    // Sources whose length shows only at their end, as pipes on a host.
    std::set<std::string> streamed;
    // What a destination held when a failed write or close took it away.
    std::map<std::string, Bytes> removed;
    std::string console;
    int reads = 0;
    int writes = 0;
    std::vector<uint16_t> write_sizes;  // counts asked, one per write call
    int open_handles = 0;
    uint32_t key_checks = 0;
    uint32_t key_at_frame = 0;  // the last run's, so key_waiting() outlives it
};

enum class Outcome { TERMINATED, STOPPED };

struct RunResult {
    Outcome outcome;
    uint8_t return_code;
    uint32_t frame;  // the frame the program was in when it ended or stopped
};

// The machine every run works on; reset() empties it.
Machine& machine();
void reset();
void add_file(const std::string& name, const Bytes& bytes);
void add_link(const std::string& name, const std::string& existing);
const Bytes* file(const std::string& name);

// Whether the script has a keystroke waiting now.
bool key_waiting();

// Runs `entry` (usually platform::program_main) under `script` until it
// terminates or the script stops it. Not reentrant.
RunResult run(void (*entry)(), const Script& script);

}  // namespace scripted
