// Whether two open files hold the same bytes. DOS cannot tell whether two
// names reach one file: TRUENAME gives different names to one folder
// mounted as two drives, and to files behind network redirectors, SUBST
// and JOIN. A file that holds the source has the source's bytes, whatever
// it is called.
#include "platform/dos/dos_call.h"

namespace {

constexpr uint16_t BLOCK = 256;

uint8_t first_block[BLOCK];
uint8_t second_block[BLOCK];

// A failed read counts as the end of the file.
uint16_t read_block(uint16_t handle, uint8_t* block) {
    uint16_t got = 0;
    dos::call(0x3F00, handle, BLOCK, block, &got);
    return got;
}

}  // namespace

namespace dos {

bool same_bytes(uint16_t first, uint16_t second) {
    for (;;) {
        uint16_t count = read_block(first, first_block);
        if (read_block(second, second_block) != count) return false;
        if (count == 0) return true;
        for (uint16_t i = 0; i < count; ++i)
            if (first_block[i] != second_block[i]) return false;
    }
}

}  // namespace dos
