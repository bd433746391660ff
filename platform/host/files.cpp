// File services over POSIX calls; a handle is the file descriptor.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/services.h"

namespace platform {
namespace {

bool handle_from(int fd, FileHandle* handle) {
    if (fd < 0) return false;
    if (fd > 0xFFFF) {  // cannot happen with ordinary limits; never truncate
        ::close(fd);
        return false;
    }
    *handle = static_cast<FileHandle>(fd);
    return true;
}

// Moves `count` bytes unless the file ends (reads) or the call fails.
template <typename Call>
bool move_all(Call call, uint16_t count, uint16_t* done) {
    uint16_t moved = 0;
    while (moved < count) {
        ssize_t n = call(moved, count - moved);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        moved += static_cast<uint16_t>(n);
    }
    *done = moved;
    return true;
}

}  // namespace

bool create_file(const char* name, FileHandle* handle) {
    return handle_from(::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666),
                       handle);
}

// Only regular files have a length to report, as DOS files do.
bool open_file_for_reading(const char* name, FileHandle* handle) {
    int fd = ::open(name, O_RDONLY | O_CLOEXEC);
    struct stat info;
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        return false;
    }
    return handle_from(fd, handle);
}

bool names_open_file(const char* name, FileHandle handle) {
    struct stat named, open;
    return ::stat(name, &named) == 0 && ::fstat(handle, &open) == 0 &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

FileSize seek_to_end(FileHandle handle) {
    off_t end = ::lseek(handle, 0, SEEK_END);
    return end < 0 ? 0 : static_cast<FileSize>(end);
}

void seek_to_start(FileHandle handle) { ::lseek(handle, 0, SEEK_SET); }

bool read_file(FileHandle handle, uint8_t* buffer, uint16_t count, uint16_t* done) {
    return move_all([&](uint16_t at, uint16_t n) { return ::read(handle, buffer + at, n); },
                    count, done);
}

bool write_file(FileHandle handle, const uint8_t* bytes, uint16_t count, uint16_t* done) {
    return move_all([&](uint16_t at, uint16_t n) { return ::write(handle, bytes + at, n); },
                    count, done);
}

void close_file(FileHandle handle) { ::close(handle); }

}  // namespace platform
