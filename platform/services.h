// The DOS, BIOS and VGA services the programs rely on, in the programs' own
// terms. The dos/, host/ and scripted/ backends provide all of them, web/
// those the scroller uses; the build picks one at link time. Freestanding:
// this header goes into DOS binaries.
#pragma once

#include <stdint.h>

namespace platform {

// --- Video (INT 10h, INT 16h, port 3DAh) -----------------------------------

constexpr uint8_t MODE_GRAPHICS_320X200 = 0x13;
constexpr uint8_t MODE_TEXT_80X25 = 0x03;

// Mode 13h clears the frame buffer to 0 and loads the default palette.
void set_video_mode(uint8_t mode);

// True while a keystroke waits in the keyboard buffer; it is left there.
bool keystroke_waiting();

// VGA Input Status Register 1; bit 3 is set during vertical retrace.
constexpr uint8_t STATUS_VERTICAL_RETRACE = 0x08;
uint8_t read_input_status();

// --- Frame buffer (segment A000h, 320 x 200, one palette index a pixel) -----

constexpr uint16_t SCREEN_WIDTH = 320;
constexpr uint16_t SCREEN_HEIGHT = 200;
constexpr uint16_t FRAME_BYTES = 64000;

void frame_write(uint16_t offset, uint8_t index);
// Copies `rows` spans of `count` bytes, the next span of each `stride` bytes
// further on; every span byte by byte in increasing offsets, reading video
// memory back. One call for all of the band's rows keeps the real-mode frame
// step short.
void frame_copy_rows_forward(uint16_t dest, uint16_t source, uint16_t count, uint8_t rows,
                             uint16_t stride);
void frame_fill(uint16_t offset, uint8_t index, uint16_t count);

// --- Console (INT 21h, AH = 02h and 09h) -----------------------------------

void display_output(char c);
// Prints up to, not including, the closing '$'.
void display_string(const char* dollar_text);

// --- Files (INT 21h, AH = 3Ch ... 42h) -------------------------------------

using FileHandle = uint16_t;
// Sizes are 64-bit so that no backend ever cuts a large file short.
using FileSize = uint64_t;

bool open_file_for_reading(const char* name, FileHandle* handle);

// What create_file found at the destination's name.
enum class Creation : uint8_t { CREATED, FAILED, HOLDS_SOURCE };

// Creates `name` empty for writing, emptying a file of that name, unless
// that file holds the file open as `source`: the source is never cut,
// whatever name, link or drive reaches it. A backend that cannot tell a
// file by its identity compares what the two hold, and so refuses an
// identical copy of the source too.
Creation create_file(const char* name, FileHandle source, FileHandle* handle);
// True for a source whose length shows only once it is read to its end (a
// pipe, a terminal, a file of the kernel's own file systems): it is read
// until a read comes back short and is never seeked. Never on DOS.
bool length_known_only_at_end(FileHandle handle);
FileSize seek_to_end(FileHandle handle);
void seek_to_start(FileHandle handle);
// False on failure; `done` gets the count moved (fewer only at end of file
// for reads; fewer for writes is the caller's failure to judge).
bool read_file(FileHandle handle, uint8_t* buffer, uint16_t count,
               uint16_t* done);
// A write to the destination create_file made that fails or comes short,
// and a close of it that fails, take that destination away: a run that
// fails in the middle of its text leaves no cut text behind.
bool write_file(FileHandle handle, const uint8_t* bytes, uint16_t count,
                uint16_t* done);
// False when the file's data may not all have reached it. `text_whole` is
// false when the run could not read all of its source: a backend that
// writes the text beside the destination then leaves the destination as it
// was; DOS, which writes in place, keeps the text of what was read, and the
// host, where it must write in place, leaves the file empty.
bool close_file(FileHandle handle, bool text_whole);

// --- Command line ----------------------------------------------------------

// The first two names of the program's command line, as typed; false when
// it holds fewer. DOS keeps one raw tail (PSP offset 81h), which the DOS
// backend parses; a host shell hands over separate arguments, each one
// name, spaces and all.
bool command_line_names(const char** first, const char** second);

// --- Process ---------------------------------------------------------------

[[noreturn]] void terminate(uint8_t return_code);

// The program's own entry, called by the backend's start-up code once the
// backend is ready. It ends through terminate().
void program_main();

// Called by a backend before it waits on a source that has nothing more
// for now (a pipe, a terminal): the program writes out the output it holds.
// Only a program whose backend has such sources provides it.
void program_pass_on_output();

// program_main() cut at its wait for retrace, for a backend that must not
// block (a browser page): program_start() once, then one program_frame() a frame.
void program_start();
void program_frame();

}  // namespace platform
