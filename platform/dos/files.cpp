// File services through DOS handles (INT 21h, AH = 3Ch ... 42h).
#include "platform/dos/dos_call.h"
#include "platform/services.h"

namespace platform {

bool open_file_for_reading(const char* name, FileHandle* handle) {
    return dos::call(0x3D00, 0, 0, name, handle);  // AL = 0: read
}

// An existing destination is read through before Create empties it; the
// source is left at its start.
Creation create_file(const char* name, FileHandle source, FileHandle* handle) {
    FileHandle existing;
    if (open_file_for_reading(name, &existing)) {
        seek_to_start(source);
        bool holds_source = dos::same_bytes(source, existing);
        close_file(existing);
        seek_to_start(source);
        if (holds_source) return Creation::HOLDS_SOURCE;
    }
    // CX = 0: normal attributes
    return dos::call(0x3C00, 0, 0, name, handle) ? Creation::CREATED : Creation::FAILED;
}

FileSize seek_to_end(FileHandle handle) {
    uint16_t low, high;
    asm volatile("int $0x21"
                 : "=a"(low), "=d"(high)
                 : "a"(uint16_t{0x4202}), "b"(handle), "c"(uint16_t{0}), "d"(uint16_t{0})
                 : "cc");
    return static_cast<uint32_t>(high) << 16 | low;
}

void seek_to_start(FileHandle handle) {
    uint16_t ax = 0x4200, dx = 0;  // the new position comes back in DX:AX
    asm volatile("int $0x21" : "+a"(ax), "+d"(dx) : "b"(handle), "c"(uint16_t{0}) : "cc");
}

bool read_file(FileHandle handle, uint8_t* buffer, uint16_t count, uint16_t* done) {
    return dos::call(0x3F00, handle, count, buffer, done);
}

bool write_file(FileHandle handle, const uint8_t* bytes, uint16_t count, uint16_t* done) {
    return dos::call(0x4000, handle, count, bytes, done);
}

bool close_file(FileHandle handle) {
    uint16_t ignored;
    return dos::call(0x3E00, handle, 0, nullptr, &ignored);
}

}  // namespace platform
