// What the host backend's parts tell each other: the command line, where
// the console goes, the reasons for failures, and the file an interrupt
// takes away.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace host {

// Kept by main() for the program's entry and for the reasons' prefix.
void keep_arguments(int argc, char** argv);
const char* program_name();
// `-`: standard input as the source, standard output as the destination.
bool names_standard_stream(const char* name);

// The console is standard output until the text itself goes there.
void move_console_to_standard_error();
int console_descriptor();
// The usage text about to be shown was asked for: the run ends with 0.
void usage_ends_in_success();

// One line on standard error, "program: name: reason": the reason is the
// system's for the last failed call, or `reason` when given.
void say_why(const char* name, const char* reason = nullptr);

// From the first console output or file service on: a console or
// destination whose reader has gone, or a file-size limit, fails a write
// instead of killing the program, and SIGINT and SIGTERM end it through
// on_interrupt().
void guard_the_run();

// Empties the destination open as `fd` and marks it as this run's: an
// interrupt removes it until it is closed. No interrupt comes between the
// two. False when it cannot be emptied.
bool empty_and_claim(int fd, const char* name);
void release_destination(int fd);

// Takes `count` bytes for `fd` and writes them behind the program's back,
// in large blocks. False, with errno, once a write to `fd` has failed:
// nothing is written after that.
bool write_behind(int fd, const uint8_t* bytes, size_t count);
// Waits until everything taken for `fd` is written; false, with errno,
// when some of it could not be.
bool finish_writes(int fd);

}  // namespace host
