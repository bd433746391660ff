// What the page's script provides to the program: the mode and keyboard
// state, the retrace clock and the way out. Freestanding.
#pragma once

#include <stdint.h>

#define PAGE_IMPORT(name) __attribute__((import_module("page"), import_name(name)))

extern "C" {

// The page shows the picture in mode 13h and its text screen in mode 03h.
PAGE_IMPORT("video_mode") void page_video_mode(uint8_t mode);
PAGE_IMPORT("key_waiting") bool page_key_waiting();
// The page keeps the retrace clock, so that it knows where one frame ends.
PAGE_IMPORT("input_status") uint8_t page_input_status();
// Does not return: the page unwinds the program and keeps the code.
PAGE_IMPORT("terminate") void page_terminate(uint8_t return_code);

}
