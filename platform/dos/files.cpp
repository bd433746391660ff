// File services through DOS handles (INT 21h, AH = 3Ch ... 42h).
#include "platform/dos/dos_call.h"
#include "platform/services.h"

namespace platform {

bool open_file_for_reading(const char* name, FileHandle* handle) {
    return dos::call(0x3D00, 0, 0, name, handle);  // AL = 0: read
}

namespace {

// The name of the destination create_file made: a failed write takes it
// away.
const char* destination_name;

// IOCTL Get Device Information (INT 21h, AX = 4400h): DX bit 7 is set for
// a device. A device holds no file's bytes, and reading CON would wait for
// the keyboard. False when DOS cannot tell.
bool device_information(FileHandle handle, bool* device) {
    uint16_t ax = 0x4400, dx;
    bool failed;
    asm volatile("int $0x21" : "+a"(ax), "=d"(dx), "=@ccc"(failed) : "b"(handle));
    *device = dx & 0x80;
    return !failed;
}

bool close_handle(FileHandle handle) {
    uint16_t ignored;
    return dos::call(0x3E00, handle, 0, nullptr, &ignored);
}

// Closed, whatever a close said before, and deleted (AH = 41h).
void remove_destination(FileHandle handle) {
    close_handle(handle);
    uint16_t ignored;
    dos::call(0x4100, 0, 0, destination_name, &ignored);
}

// Seek (INT 21h, AX = 4200h) to offset 0. False when DOS refuses.
bool rewind(FileHandle handle) {
    uint16_t ax = 0x4200, dx = 0;  // the new position comes back in DX:AX
    bool failed;
    asm volatile("int $0x21" : "+a"(ax), "+d"(dx), "=@ccc"(failed) : "b"(handle), "c"(uint16_t{0}));
    return !failed;
}

}  // namespace

// An existing destination file is read through before Create empties it;
// the source is left at its start. Where DOS refuses a seek or cannot tell
// what the file is, nothing is touched.
Creation create_file(const char* name, FileHandle source, FileHandle* handle) {
    FileHandle existing;
    if (open_file_for_reading(name, &existing)) {
        Creation found = Creation::FAILED;
        bool device;
        if (rewind(source) && device_information(existing, &device))
            found = !device && dos::same_bytes(source, existing) ? Creation::HOLDS_SOURCE
                                                                 : Creation::CREATED;
        close_handle(existing);
        if (!rewind(source)) found = Creation::FAILED;
        if (found != Creation::CREATED) return found;
    }
    destination_name = name;
    // CX = 0: normal attributes
    return dos::call(0x3C00, 0, 0, name, handle) ? Creation::CREATED : Creation::FAILED;
}

bool length_known_only_at_end(FileHandle) { return false; }

// A length DOS refuses to tell is one no read reaches: the run then ends
// in a read error instead of claiming a whole text. A failed rewind shows
// the same way, as a short read.
FileSize seek_to_end(FileHandle handle) {
    uint16_t low = 0x4202, high = 0;
    asm volatile("int $0x21\n\t"
                 "jnc 1f\n\t"
                 "sbb %%ax, %%ax\n\t"  // refused: DX:AX = FFFFFFFFh
                 "mov %%ax, %%dx\n"
                 "1:"
                 : "+a"(low), "+d"(high)
                 : "b"(handle), "c"(uint16_t{0})
                 : "cc");
    return static_cast<uint32_t>(high) << 16 | low;
}

void seek_to_start(FileHandle handle) { rewind(handle); }

bool read_file(FileHandle handle, uint8_t* buffer, uint16_t count, uint16_t* done) {
    return dos::call(0x3F00, handle, count, buffer, done);
}

// Only the destination is ever written.
bool write_file(FileHandle handle, const uint8_t* bytes, uint16_t count, uint16_t* done) {
    bool written = dos::call(0x4000, handle, count, bytes, done);
    if (!written || *done != count) remove_destination(handle);
    return written;
}

// DOS writes in place: a text cut short by a read is kept as written.
bool close_file(FileHandle handle, bool) {
    bool closed = close_handle(handle);
    if (!closed) remove_destination(handle);
    return closed;
}

}  // namespace platform
