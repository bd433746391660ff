// Puts a program into memory as DOS does: a program segment prefix with the
// command tail, then a .COM image at PSP:0100h or an MZ load module at
// PSP + 10h with its relocations applied.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/dosrun/cpu.h"

namespace dosrun {

constexpr uint16_t PSP_SEGMENT = 0x1000;

struct EntryPoint {
    uint16_t cs, ip, ss, sp;
};

// False, with the reason in *error, when the file cannot be loaded.
bool load_program(Cpu& cpu, const std::vector<uint8_t>& file, const std::string& tail,
                  EntryPoint* entry, std::string* error);

}  // namespace dosrun
