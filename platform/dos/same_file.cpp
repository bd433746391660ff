// Whether a name denotes the file already open for reading. DOS has no links
// and cannot report a handle's name, so both names are put in canonical form
// by TRUENAME (INT 21h, AH = 60h: drive, full path, upper case) and compared.
#include "platform/dos/dos_call.h"
#include "platform/services.h"

namespace {

constexpr uint16_t CANONICAL_BYTES = 128;  // what TRUENAME may write

char open_name[CANONICAL_BYTES];
uint16_t open_handle;
bool open_name_known;
char other_name[CANONICAL_BYTES];

bool canonical_name(const char* name, char* canonical) {
    bool failed;
    uint16_t ax = 0x6000;
    asm volatile("int $0x21"
                 : "+a"(ax), "=@ccc"(failed)
                 : "S"(name), "D"(canonical)
                 : "memory");
    return !failed;
}

bool same_text(const char* a, const char* b) {
    while (*a == *b) {
        if (*a == '\0') return true;
        ++a;
        ++b;
    }
    return false;
}

}  // namespace

namespace dos {

void remember_open_name(const char* name, uint16_t handle) {
    open_handle = handle;
    open_name_known = canonical_name(name, open_name);
}

}  // namespace dos

namespace platform {

bool names_open_file(const char* name, FileHandle handle) {
    return open_name_known && handle == open_handle &&
           canonical_name(name, other_name) && same_text(open_name, other_name);
}

}  // namespace platform
