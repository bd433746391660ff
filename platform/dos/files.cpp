// File services through DOS handles (INT 21h, AH = 3Ch ... 42h).
#include "platform/dos/dos_call.h"
#include "platform/services.h"

namespace platform {

bool open_file_for_reading(const char* name, FileHandle* handle) {
    return dos::call(0x3D00, 0, 0, name, handle);  // AL = 0: read
}

namespace {

// IOCTL Get Device Information (INT 21h, AX = 4400h): DX bit 7 is set for
// a device. A device holds no file's bytes, and reading CON would wait for
// the keyboard.
bool is_device(FileHandle handle) {
    uint16_t ax = 0x4400, dx = 0;
    asm volatile("int $0x21" : "+a"(ax), "+d"(dx) : "b"(handle) : "cc");
    return dx & 0x80;
}

}  // namespace

// An existing destination file is read through before Create empties it;
// the source is left at its start.
Creation create_file(const char* name, FileHandle source, FileHandle* handle) {
    FileHandle existing;
    if (open_file_for_reading(name, &existing)) {
        bool holds_source = false;
        if (!is_device(existing)) {
            seek_to_start(source);
            holds_source = dos::same_bytes(source, existing);
        }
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
