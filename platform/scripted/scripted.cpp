/*
 * Plays the platform services against one in-memory machine, so a program can be run and examined
 * inside the calling process. run() installs the script and enters the program; the services
 * change the machine and let the script's rules shorten or fail reads and writes, until terminate
 * or the stop frame jumps back into run(). The state is shared at namespace scope and outlasts a
 * run, call counters included, so reset() and the adding of files come before run().
 */
#include "platform/scripted/scripted.h"

#include <csetjmp>
#include <cstring>

#include "platform/common/command_tail.h"
#include "platform/common/frame_memory.h"
#include "platform/services.h"

namespace scripted {
namespace {

struct OpenFile {
    std::shared_ptr<Bytes> data;
    size_t position = 0;
    bool streamed = false;
};

// The destination create_file made, as DOS keeps its name: a failed or
// short write, or a failed close, takes it away.
struct Destination {
    std::string name;
    platform::FileHandle handle;
};
std::optional<Destination> destination;

Machine the_machine;
const Script* active_script = nullptr;
std::jmp_buf run_exit;
RunResult run_result;
std::map<platform::FileHandle, OpenFile> open_files;
platform::FileHandle next_handle = 5;  // DOS hands out 5 first

// Needs `destination` set. The bytes are copied because other links and the open handle still
// share the buffer; a second failure finds the name gone and keeps the first copy.
void remove_destination() {
    auto it = the_machine.files.find(destination->name);
    if (it == the_machine.files.end()) return;
    the_machine.removed[it->first] = *it->second;
    the_machine.files.erase(it);
}

// longjmp runs no destructors, so the frames between here and run() must own nothing that needs
// one.
[[noreturn]] void end_run(Outcome outcome, uint8_t code) {
    run_result = {outcome, code, the_machine.display.clock.frame()};
    std::longjmp(run_exit, 1);
}

// An empty rule transfers everything. A count above the one asked is cut, since the callers copy
// that many bytes: 600 for 512 becomes 512.
Transfer apply_rule(const TransferRule& rule, int call, uint16_t asked) {
    if (!rule) return {false, asked};
    Transfer t = rule(call, asked);
    if (t.count > asked) t.count = asked;
    return t;
}

// Null for a handle that is not open. create_file tests for that; the other callers need an open
// one.
OpenFile* find_open(platform::FileHandle handle) {
    auto it = open_files.find(handle);
    return it == open_files.end() ? nullptr : &it->second;
}

platform::FileHandle open_handle(std::shared_ptr<Bytes> data) {
    platform::FileHandle handle = next_handle++;
    open_files[handle] = OpenFile{std::move(data), 0};
    ++the_machine.open_handles;
    return handle;
}

// The frame has made its whole pass: the script sees it and may stop there.
bool frame_done(uint32_t frame) {
    // Called before the stop, so the script also sees the frame the run stops at.
    if (active_script->on_frame_end) active_script->on_frame_end(frame);
    if (frame == active_script->stop_after_frame) end_run(Outcome::STOPPED, 0);
    return true;
}

}  // namespace

Machine& machine() { return the_machine; }

void reset() {
    // Rebuilt in place, so references from machine() stay good; the state kept outside Machine is
    // cleared separately below.
    the_machine.~Machine();
    new (&the_machine) Machine();
    model::clear_frame();
    open_files.clear();
    destination.reset();
    next_handle = 5;
}

void add_file(const std::string& name, const Bytes& bytes) {
    // A new buffer: links to an earlier file of this name keep the old bytes.
    the_machine.files[name] = std::make_shared<Bytes>(bytes);
}

// Throws std::out_of_range when `existing` is not there.
void add_link(const std::string& name, const std::string& existing) {
    the_machine.files[name] = the_machine.files.at(existing);
}

const Bytes* file(const std::string& name) {
    auto it = the_machine.files.find(name);
    return it == the_machine.files.end() ? nullptr : it->second.get();
}

// Leaves `key_checks` alone, which counts the program's own questions.
bool key_waiting() {
    return model::key_waiting(the_machine.key_at_frame, the_machine.display.clock.frame());
}

RunResult run(void (*entry)(), const Script& script) {
    active_script = &script;
    the_machine.key_at_frame = script.key_at_frame;
    // end_run comes back here with 1. An entry that simply returns is reported as TERMINATED with
    // 0xFF.
    if (setjmp(run_exit) == 0) {
        entry();
        run_result = {Outcome::TERMINATED, 0xFF, the_machine.display.clock.frame()};
    }
    active_script = nullptr;  // the script's callbacks die with the caller's frame
    return run_result;
}

}  // namespace scripted

namespace platform {

using scripted::the_machine;

void set_video_mode(uint8_t mode) {
    scripted::Display& d = the_machine.display;
    d.video_mode = mode;
    d.mode_history.push_back(mode);
    if (mode == MODE_GRAPHICS_320X200) model::clear_frame();
}

bool keystroke_waiting() {
    ++the_machine.key_checks;
    return scripted::key_waiting();
}

uint8_t read_input_status() {
    return the_machine.display.clock.read_input_status(scripted::frame_done);
}

void display_output(char c) { the_machine.console.push_back(c); }

void display_string(const char* dollar_text) {
    while (*dollar_text != '$') the_machine.console.push_back(*dollar_text++);
}

// A name reaches the source when it shares the source's bytes: the same
// name, or a link.
Creation create_file(const char* name, FileHandle source, FileHandle* handle) {
    if (the_machine.uncreatable.count(name)) return Creation::FAILED;
    auto& data = the_machine.files[name];
    scripted::OpenFile* open = scripted::find_open(source);
    // Must come before the clear below, which would empty the source through the shared buffer.
    if (data && open && open->data == data) return Creation::HOLDS_SOURCE;
    if (data) data->clear(); else data = std::make_shared<scripted::Bytes>();
    *handle = scripted::open_handle(data);
    scripted::destination = {name, *handle};
    return Creation::CREATED;
}

bool open_file_for_reading(const char* name, FileHandle* handle) {
    auto it = the_machine.files.find(name);
    if (it == the_machine.files.end()) return false;
    *handle = scripted::open_handle(it->second);
    scripted::find_open(*handle)->streamed = the_machine.streamed.count(name) != 0;
    return true;
}

bool length_known_only_at_end(FileHandle handle) {
    return scripted::find_open(handle)->streamed;
}

FileSize seek_to_end(FileHandle handle) {
    scripted::OpenFile* open = scripted::find_open(handle);
    open->position = open->data->size();
    return open->position;
}

void seek_to_start(FileHandle handle) { scripted::find_open(handle)->position = 0; }

bool read_file(FileHandle handle, uint8_t* buffer, uint16_t count, uint16_t* done) {
    scripted::OpenFile* open = scripted::find_open(handle);
    size_t left = open->data->size() - open->position;
    // The rule is asked about what is left: with 10 bytes, position 8 and 512 wanted, it sees 2.
    // At the end it sees 0, and the read succeeds with 0 unless the rule fails it.
    uint16_t available = left < count ? static_cast<uint16_t>(left) : count;
    scripted::Transfer t = scripted::apply_rule(scripted::active_script->read_rule,
                                                ++the_machine.reads, available);
    if (t.fails) return false;
    if (t.count != 0) std::memcpy(buffer, open->data->data() + open->position, t.count);
    open->position += t.count;
    *done = t.count;
    return true;
}

bool write_file(FileHandle handle, const uint8_t* bytes, uint16_t count, uint16_t* done) {
    scripted::OpenFile* open = scripted::find_open(handle);
    the_machine.write_sizes.push_back(count);
    scripted::Transfer t = scripted::apply_rule(scripted::active_script->write_rule,
                                                ++the_machine.writes, count);
    if (!t.fails) {
        scripted::Bytes& data = *open->data;
        if (data.size() < open->position + t.count) data.resize(open->position + t.count);
        if (t.count != 0) std::memcpy(data.data() + open->position, bytes, t.count);
        open->position += t.count;
        *done = t.count;
    }
    // Comes after the copy, so `removed` includes a short write's bytes: with 40 of 100
    // transferred it holds those 40, and the call still returns true.
    if ((t.fails || t.count != count) && scripted::destination) scripted::remove_destination();
    return !t.fails;
}

// Written in place, as DOS writes: a text cut short by a read is kept.
bool close_file(FileHandle handle, bool) {
    // The handle is gone even when the close is then reported as failed.
    if (scripted::open_files.erase(handle)) --the_machine.open_handles;
    if (!scripted::active_script->closes_fail) return true;
    if (scripted::destination && scripted::destination->handle == handle)
        scripted::remove_destination();
    return false;
}

bool command_line_names(const char** first, const char** second) {
    const scripted::Script& script = *scripted::active_script;
    if (script.command_tail)
        return dos::parse_command_tail(script.command_tail->c_str(), first, second);
    // Arguments past the second are ignored. The names point into the script's strings and live no
    // longer than those.
    if (script.arguments.size() < 2) return false;
    *first = script.arguments[0].c_str();
    *second = script.arguments[1].c_str();
    return true;
}

void terminate(uint8_t return_code) {
    scripted::end_run(scripted::Outcome::TERMINATED, return_code);
}

}  // namespace platform
