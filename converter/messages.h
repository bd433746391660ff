// Every console text of byteloom, and the way out after a failure.
#pragma once

#include <stdint.h>

namespace converter {

// A console text ended by '$', which display_string stops at and does not
// print; its CR LF pairs are part of the text.
using DosMessage = const char[];

extern DosMessage BANNER;
extern DosMessage USAGE;
extern DosMessage NOT_FOUND;
extern DosMessage SAME_FILE;
extern DosMessage SIZE_HEAD;
extern DosMessage SIZE_TAIL;
// For a source whose length shows only at its end: after its name, and
// after the count of bytes read, which follows "...complete.".
extern DosMessage STREAM_TAIL;
extern DosMessage COUNT_TAIL;
extern DosMessage READ_ERROR;
extern DosMessage WRITE_ERROR;
extern DosMessage COMPLETE;

// Return codes: scripts and makefiles must be able to tell a failure.
constexpr uint8_t RUN_COMPLETE = 0;
constexpr uint8_t RUN_FAILED = 1;

// Prints `message` and ends the program with RUN_FAILED.
[[noreturn]] void fail_with(const char* message);

}  // namespace converter
