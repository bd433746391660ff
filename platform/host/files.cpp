// File services over POSIX calls; a handle is the file descriptor.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

// The program reads its source in 256-byte blocks, as DOS programs do; one
// read of the system serves many of them.
struct ReadAhead {
    int fd = -1;
    uint8_t data[1 << 16];
    size_t at = 0, end = 0;
};
ReadAhead ahead;

void forget_read_ahead(int fd) {
    if (ahead.fd == fd) ahead.fd = -1;
}

// Bytes read ahead but not taken go back to their file before another
// file's are read.
void give_back_read_ahead() {
    if (ahead.fd >= 0 && ahead.at != ahead.end)
        ::lseek(ahead.fd, -static_cast<off_t>(ahead.end - ahead.at), SEEK_CUR);
    ahead.fd = -1;
}

// False on failure; 0 bytes at the end of the file.
bool refill(int fd) {
    if (ahead.fd != fd) give_back_read_ahead();
    ssize_t n;
    do n = ::read(fd, ahead.data, sizeof ahead.data);
    while (n < 0 && errno == EINTR);
    if (n < 0) return false;
    ahead.fd = fd;
    ahead.at = 0;
    ahead.end = static_cast<size_t>(n);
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
    forget_read_ahead(handle);
    off_t end = ::lseek(handle, 0, SEEK_END);
    return end < 0 ? 0 : static_cast<FileSize>(end);
}

void seek_to_start(FileHandle handle) {
    forget_read_ahead(handle);
    ::lseek(handle, 0, SEEK_SET);
}

bool read_file(FileHandle handle, uint8_t* buffer, uint16_t count, uint16_t* done) {
    uint16_t moved = 0;
    while (moved < count) {
        if (ahead.fd != handle || ahead.at == ahead.end) {
            if (!refill(handle)) return false;
            if (ahead.end == 0) break;
        }
        size_t n = ahead.end - ahead.at;
        if (n > static_cast<size_t>(count - moved)) n = count - moved;
        std::memcpy(buffer + moved, ahead.data + ahead.at, n);
        ahead.at += n;
        moved += static_cast<uint16_t>(n);
    }
    *done = moved;
    return true;
}

bool write_file(FileHandle handle, const uint8_t* bytes, uint16_t count, uint16_t* done) {
    return move_all([&](uint16_t at, uint16_t n) { return ::write(handle, bytes + at, n); },
                    count, done);
}

void close_file(FileHandle handle) {
    forget_read_ahead(handle);
    ::close(handle);
}

}  // namespace platform
