// The entry of byteloom: names, files, the size report, the conversion in
// 256-byte blocks and the closing message.
#pragma once

#include <stdint.h>

#include "platform/services.h"

namespace converter {

constexpr uint16_t BLOCK_SIZE = 256;

struct DriverState {
    // As typed, never cut; held by the backend (a copy out of the DOS tail,
    // the argument itself on a host).
    const char* source_name;
    const char* dest_name;
    platform::FileHandle source_handle;
    platform::FileSize source_size;
    platform::FileSize block_count;  // every bit of the size above bit 7
    uint8_t tail_count;              // bits 0 to 7: the bytes after the last block
    uint8_t read_buffer[BLOCK_SIZE];
};

extern DriverState driver;

[[noreturn]] void converter_main();

// The size report's number: every digit, no leading zeros, no padding.
void print_size(platform::FileSize value);

}  // namespace converter
