/*
 * Carries out INT 21h calls by mapping DOS file handles to host descriptors. interrupt() picks a
 * handler by AH; the handler takes its arguments from the registers, has names resolved through
 * DosNames, and most report back through succeed() or fail(), which set AX and the carry flag.
 * Console text gathers in the outcome instead of being printed. The handle table and the remaining
 * disk space last from call to call, and files still open are closed by the destructor.
 */
#include "tests/dosrun/dos_services.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace dosrun {
namespace {

// DOS error codes.
constexpr uint16_t FILE_NOT_FOUND = 2;
constexpr uint16_t PATH_NOT_FOUND = 3;
constexpr uint16_t ACCESS_DENIED = 5;
constexpr uint16_t INVALID_HANDLE = 6;

constexpr uint16_t FIRST_FILE_HANDLE = 5;  // 0-4 are the standard devices
constexpr uint16_t STDOUT = 1, STDERR = 2;
constexpr size_t MAX_PATH = 128;

// Must be called before anything else can change errno. Causes without their own case count as
// access denied.
uint16_t error_for(int err) {
    switch (err) {
        case ENOENT: return FILE_NOT_FOUND;
        case ENOTDIR: return PATH_NOT_FOUND;
        default: return ACCESS_DENIED;
    }
}

}  // namespace

DosServices::~DosServices() {
    for (auto& [handle, fd] : open_files_) ::close(fd);
}

// Only AH = 4Ch returns true. A function without a case ends the process with status 3, so a
// program cannot carry on with a made-up answer.
bool DosServices::interrupt() {
    switch (cpu_.ah()) {
        case 0x02: outcome_.console += static_cast<char>(cpu_.reg16(UC_X86_REG_DX) & 0xFF);
                   // DOS leaves the printed character in AL: for 'A' AX becomes 0241h.
                   cpu_.set_reg16(UC_X86_REG_AX, 0x0200 | (cpu_.reg16(UC_X86_REG_DX) & 0xFF));
                   return false;
        case 0x09: display_string(); return false;
        case 0x3C: create_file(); return false;
        case 0x3D: open_file(); return false;
        case 0x3E: close_file(); return false;
        case 0x3F: read_file(); return false;
        case 0x40: write_file(); return false;
        case 0x41: delete_file(); return false;
        case 0x42: seek(); return false;
        case 0x44: device_information(); return false;
        case 0x60: true_name(); return false;
        case 0x4C: outcome_.return_code = cpu_.al(); return true;
        default:
            std::fprintf(stderr, "dosrun: unsupported call INT 21h with AX=%04Xh\n",
                         cpu_.reg16(UC_X86_REG_AX));
            std::exit(3);
    }
}

void DosServices::display_string() {
    uint16_t ds = cpu_.reg16(UC_X86_REG_DS), dx = cpu_.reg16(UC_X86_REG_DX);
    // The limit is a whole segment, and read_string() wraps the offset, so a result of 10000h
    // characters means that the segment holds no '$'.
    std::string text = cpu_.read_string(ds, dx, 0x10000, '$');
    if (text.size() == 0x10000) {
        std::fprintf(stderr, "dosrun: INT 21h AH=09h text without '$'\n");
        std::exit(3);
    }
    outcome_.console += text;
    // AL returns the terminator, which makes AX 0924h.
    cpu_.set_reg16(UC_X86_REG_AX, 0x0900 | '$');
}

// Gives the NUL-terminated name at DS and the offset in `offset_reg`, reading at most 128
// characters.
std::string DosServices::name_at_ds(int offset_reg) {
    return cpu_.read_string(cpu_.reg16(UC_X86_REG_DS), cpu_.reg16(offset_reg), MAX_PATH);
}

// AX and carry are set together, as programs test carry first and then read AX as result or error
// code. Handlers with no result of their own pass in the current AX to keep it.
void DosServices::succeed(uint16_t ax) {
    cpu_.set_reg16(UC_X86_REG_AX, ax);
    cpu_.set_flag(Cpu::CARRY, false);
}

void DosServices::fail(uint16_t error) {
    cpu_.set_reg16(UC_X86_REG_AX, error);
    cpu_.set_flag(Cpu::CARRY, true);
}

uint16_t DosServices::new_handle(int fd) {
    // Takes the lowest free number, as DOS does: with 5, 6 and 7 open, closing 6 makes 6 the next
    // handle given out.
    uint16_t handle = FIRST_FILE_HANDLE;
    while (open_files_.count(handle)) ++handle;
    open_files_[handle] = fd;
    return handle;
}

// Handles 0-4 are not in the table and give -1 like unknown ones, so a handler that supports them
// must test for them before calling this.
int DosServices::fd_of(uint16_t handle) {
    auto it = open_files_.find(handle);
    return it == open_files_.end() ? -1 : it->second;
}

void DosServices::create_file() {
    DosPath path = names_.resolve(name_at_ds(UC_X86_REG_DX));
    if (!path.valid) return fail(PATH_NOT_FOUND);
    // Opened for reading as well as writing, so the program can read back what it wrote. An
    // existing file is emptied.
    int fd = ::open(path.host.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // With O_CREAT a missing file is no error, so ENOENT points to a missing directory and is
    // reported as 3 instead of 2.
    if (fd < 0) return fail(errno == ENOENT ? PATH_NOT_FOUND : error_for(errno));
    succeed(new_handle(fd));
}

void DosServices::open_file() {
    // The low three bits hold the access mode. The sharing bits above them are ignored.
    uint8_t access = cpu_.al() & 0x07;
    if (access > 2) return fail(ACCESS_DENIED);
    DosPath path = names_.resolve(name_at_ds(UC_X86_REG_DX));
    if (!path.valid) return fail(PATH_NOT_FOUND);
    // Indexed by the DOS access code: 0 reads, 1 writes, 2 does both. The check above keeps the
    // index in range.
    static const int modes[] = {O_RDONLY, O_WRONLY, O_RDWR};
    int fd = ::open(path.host.c_str(), modes[access] | O_CLOEXEC);
    struct stat info;
    // The host lets a directory be opened for reading, hence the test for a regular file. When
    // open itself failed, fstat is skipped and errno still holds the cause for error_for() below.
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);  // DOS opens no directories
        return fail(ACCESS_DENIED);
    }
    if (fd < 0) return fail(error_for(errno));
    succeed(new_handle(fd));
}

void DosServices::close_file() {
    uint16_t handle = cpu_.reg16(UC_X86_REG_BX);
    int fd = fd_of(handle);
    if (fd < 0) return fail(INVALID_HANDLE);
    ::close(fd);
    // The entry must go along with the descriptor, or the handle would refer to a number the host
    // may reuse for another file.
    open_files_.erase(handle);
    succeed(cpu_.reg16(UC_X86_REG_AX));
}

// AH = 41h: deletes the file named at DS:DX.
void DosServices::delete_file() {
    DosPath path = names_.resolve(name_at_ds(UC_X86_REG_DX));
    if (!path.valid) return fail(PATH_NOT_FOUND);
    if (::unlink(path.host.c_str()) != 0) return fail(error_for(errno));
    succeed(cpu_.reg16(UC_X86_REG_AX));
}

void DosServices::read_file() {
    int fd = fd_of(cpu_.reg16(UC_X86_REG_BX));
    if (fd < 0) return fail(INVALID_HANDLE);
    // CX limits a read to 65,535 bytes, so the count always fits in AX.
    std::vector<uint8_t> bytes(cpu_.reg16(UC_X86_REG_CX));
    ssize_t n = ::read(fd, bytes.data(), bytes.size());
    if (n < 0) return fail(ACCESS_DENIED);
    cpu_.write(Cpu::linear(cpu_.reg16(UC_X86_REG_DS), cpu_.reg16(UC_X86_REG_DX)),
               bytes.data(), static_cast<size_t>(n));
    // Near the end of the file AX is less than CX. At the end it is 0 with carry clear, which is
    // how a program recognises it.
    succeed(static_cast<uint16_t>(n));
}

void DosServices::write_file() {
    uint16_t handle = cpu_.reg16(UC_X86_REG_BX);
    std::vector<uint8_t> bytes(cpu_.reg16(UC_X86_REG_CX));
    cpu_.read(Cpu::linear(cpu_.reg16(UC_X86_REG_DS), cpu_.reg16(UC_X86_REG_DX)),
              bytes.data(), bytes.size());
    // Output and error text go into one record in the order written, and neither uses up disk
    // space.
    if (handle == STDOUT || handle == STDERR) {
        outcome_.console.append(bytes.begin(), bytes.end());
        return succeed(static_cast<uint16_t>(bytes.size()));
    }
    int fd = fd_of(handle);
    if (fd < 0) return fail(INVALID_HANDLE);
    if (bytes.empty()) {  // a write of 0 bytes sets the file's length in DOS
        // The current position becomes the new length, so the file is cut or extended there. This
        // has to come before the disk limit, which can also leave `bytes` empty but must not
        // change the length.
        off_t at = ::lseek(fd, 0, SEEK_CUR);
        if (at < 0 || ::ftruncate(fd, at) != 0) return fail(ACCESS_DENIED);
        return succeed(0);
    }
    // A full disk takes what still fits and reports the count, with no
    // error: the program must see the short count itself.
    if (disk_free_ >= 0 && static_cast<int64_t>(bytes.size()) > disk_free_)
        bytes.resize(static_cast<size_t>(disk_free_));
    // With 10 bytes free, a write of 16 stores 10 and returns AX = 10; the next one stores nothing
    // and returns 0, both with carry clear.
    ssize_t n = bytes.empty() ? 0 : ::write(fd, bytes.data(), bytes.size());
    if (n < 0) return fail(ACCESS_DENIED);
    // Counts what was really written. A negative disk_free_ means no limit and stays as it is.
    if (disk_free_ >= 0) disk_free_ -= n;
    succeed(static_cast<uint16_t>(n));
}

void DosServices::seek() {
    int fd = fd_of(cpu_.reg16(UC_X86_REG_BX));
    if (fd < 0) return fail(INVALID_HANDLE);
    static const int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    uint8_t method = cpu_.al();
    // Has to precede the use of `method` as an index into the three-entry table.
    if (method > 2) return fail(1);  // invalid function
    int32_t offset = static_cast<int32_t>(uint32_t{cpu_.reg16(UC_X86_REG_CX)} << 16 |
                                          cpu_.reg16(UC_X86_REG_DX));
    off_t at = ::lseek(fd, method == 0 ? static_cast<uint32_t>(offset) : offset,
                       whence[method]);
    if (at < 0) return fail(0x19);  // seek error
    // The new position is returned in DX:AX: 12345h gives DX = 0001h and AX = 2345h.
    cpu_.set_reg16(UC_X86_REG_DX, static_cast<uint16_t>(at >> 16));
    succeed(static_cast<uint16_t>(at));
}

// AX = 4400h: DX bit 7 set for a device. The standard handles are the
// console; every file the runner opens is a disk file on drive C:.
void DosServices::device_information() {
    if (cpu_.al() != 0x00) return fail(1);  // invalid function
    uint16_t handle = cpu_.reg16(UC_X86_REG_BX);
    // Bit 7 is clear for a disk file, and the low bits give the drive, counted from 0 for A:, so 2
    // is C:.
    uint16_t info = 0x0002;
    if (handle < FIRST_FILE_HANDLE)
        info = 0x80D3;
    else if (fd_of(handle) < 0)
        return fail(INVALID_HANDLE);
    cpu_.set_reg16(UC_X86_REG_DX, info);
    succeed(info);
}

// AH = 60h: the canonical form of the name at DS:SI into the 128 bytes at
// ES:DI.
void DosServices::true_name() {
    DosPath path = names_.resolve(name_at_ds(UC_X86_REG_SI));
    if (!path.valid) return fail(PATH_NOT_FOUND);
    // Cut to 127 characters so that the closing NUL still fits in the 128 bytes. The named file
    // need not exist.
    std::string text = path.canonical.substr(0, MAX_PATH - 1);
    cpu_.write(Cpu::linear(cpu_.reg16(UC_X86_REG_ES), cpu_.reg16(UC_X86_REG_DI)),
               text.c_str(), text.size() + 1);
    succeed(0);
}

}  // namespace dosrun
