// The source's services over POSIX calls; a handle is the file descriptor.
// A regular file of known size is read as DOS reads it. Anything whose
// length shows only at its end (standard input, a pipe or socket named by
// its descriptor, a file of proc or sysfs, a file that reports 0 bytes and
// yet holds data) is read as it comes, in the same fixed buffer. Every
// failure of the system says why on standard error.
#include <fcntl.h>
#include <linux/magic.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "platform/host/command_line.h"
#include "platform/host/failure_reasons.h"
#include "platform/host/files/open_names.h"
#include "platform/host/files/write_behind.h"
#include "platform/host/standard_descriptors.h"
#include "platform/services.h"

namespace platform {
namespace {

constexpr char NOT_REGULAR[] = "Not a regular file";
constexpr char STANDARD_INPUT[] = "standard input";
constexpr char ENDED_EARLY[] = "Ended before its size was read";

// The source is read in 256-byte blocks, as DOS programs do; one read of
// the system serves many of them.
struct ReadAhead {
    int fd = -1;
    uint8_t data[1 << 16];
    size_t at = 0, end = 0;
    int error = 0;  // of a read made ahead that failed, told at the next read
};
ReadAhead ahead;

int streamed_fd = -1;

void forget_read_ahead() { ahead.fd = -1; }

// A pipe, terminal or socket that has nothing more for now may wait long
// for its next bytes: the text made so far goes out first, as cat passes on
// what it has.
bool may_stall(int fd) {
    struct stat info;
    return fd == streamed_fd && ::fstat(fd, &info) == 0 && !S_ISREG(info.st_mode);
}

bool nothing_waiting(int fd) {
    struct pollfd waiting = {fd, POLLIN, 0};
    return ::poll(&waiting, 1, 0) == 0;
}

// False on failure; 0 bytes at the end of the file.
bool refill(int fd) {
    if (may_stall(fd) && nothing_waiting(fd)) {
        program_pass_on_output();
        host::pass_on_written();
    }
    ssize_t n;
    do n = ::read(fd, ahead.data, sizeof ahead.data);
    while (n < 0 && errno == EINTR);
    if (n < 0) return false;
    ahead.fd = fd;
    ahead.at = 0;
    ahead.end = static_cast<size_t>(n);
    return true;
}

// proc and sysfs make up a file's bytes when it is read: they report 0, or
// 4096 whatever the file holds.
bool on_kernel_file_system(int fd) {
    struct statfs info;
    return ::fstatfs(fd, &info) == 0 &&
           (info.f_type == PROC_SUPER_MAGIC || info.f_type == SYSFS_MAGIC);
}

// A regular file that reports 0 bytes may hold data all the same: the
// first read tells, and what it brought is served from the read-ahead.
bool holds_more_than_it_reports(int fd) {
    if (!refill(fd)) {
        ahead.fd = fd;
        ahead.at = ahead.end = 0;
        ahead.error = errno;
        return true;
    }
    return ahead.end != 0;
}

bool length_shows_at_end(int fd, const struct stat& info) {
    if (!S_ISREG(info.st_mode)) return true;
    if (on_kernel_file_system(fd)) return true;
    return info.st_size == 0 && holds_more_than_it_reports(fd);
}

// A larger pipe lets the writer run further ahead between reads; refused
// beyond the user's limit, it stays as it is.
void widen_pipe(int fd, const struct stat& info) {
    if (S_ISFIFO(info.st_mode)) ::fcntl(fd, F_SETPIPE_SZ, 1 << 20);
}

bool take_source(int fd, const char* name, FileHandle* handle) {
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        host::say_why(name);
        ::close(fd);
        return false;
    }
    if (!host::remember_name(fd, name)) return false;
    if (length_shows_at_end(fd, info)) streamed_fd = fd;
    widen_pipe(fd, info);
    *handle = static_cast<FileHandle>(fd);
    return true;
}

bool open_standard_input(FileHandle* handle) {
    struct stat info;
    if (host::was_closed_at_start(STDIN_FILENO)) errno = EBADF;
    if (host::was_closed_at_start(STDIN_FILENO) || ::fstat(STDIN_FILENO, &info) != 0) {
        host::say_why(STANDARD_INPUT);
        return false;
    }
    if (!host::remember_name(STDIN_FILENO, STANDARD_INPUT)) return false;
    streamed_fd = STDIN_FILENO;
    widen_pipe(STDIN_FILENO, info);
    *handle = STDIN_FILENO;
    return true;
}

// /dev/stdin, /dev/fd/N and /proc/self/fd/N name a descriptor the program
// already holds: N, or -1.
int descriptor_named(const char* name) {
    if (std::strcmp(name, "/dev/stdin") == 0) return STDIN_FILENO;
    const char* digits = nullptr;
    for (const char* prefix : {"/dev/fd/", "/proc/self/fd/"})
        if (std::strncmp(name, prefix, std::strlen(prefix)) == 0) digits = name + std::strlen(prefix);
    if (digits == nullptr || *digits == '\0') return -1;
    char* end;
    long n = std::strtol(digits, &end, 10);
    return *end == '\0' && n >= 0 && n <= INT_MAX ? static_cast<int>(n) : -1;
}

// A pipe or socket the shell handed over (`<(...)`), not a named FIFO,
// which could keep the open waiting for a writer.
bool is_anonymous_stream(const char* name, const struct stat& info) {
    if (!S_ISFIFO(info.st_mode) && !S_ISSOCK(info.st_mode)) return false;
    struct statfs where;
    return ::statfs(name, &where) == 0 &&
           (where.f_type == PIPEFS_MAGIC || where.f_type == SOCKFS_MAGIC);
}

// A socket cannot be opened by name; the descriptor is taken again.
int open_stream(const char* name, const struct stat& info) {
    int named = descriptor_named(name);
    if (S_ISSOCK(info.st_mode))
        return named < 0 ? (errno = ENXIO, -1) : ::fcntl(named, F_DUPFD_CLOEXEC, 3);
    return ::open(name, O_RDONLY | O_NOCTTY | O_CLOEXEC);
}

// The kind is checked before the open, which could wait for ever on a
// named pipe, and again on the open file; the open itself does not wait.
// -1 with errno, or NOT_REGULAR_NOW for a name swapped meanwhile.
constexpr int NOT_REGULAR_NOW = -2;

int open_regular(const char* name) {
    int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return NOT_REGULAR_NOW;
    }
    ::fcntl(fd, F_SETFL, 0);
    return fd;
}

}  // namespace

// Only regular files and the streams above have bytes to convert:
// directories, devices and named pipes are refused.
bool open_file_for_reading(const char* name, FileHandle* handle) {
    if (host::is_standard_stream_name(name)) return open_standard_input(handle);
    struct stat info;
    if (::stat(name, &info) != 0) {
        host::say_why(name);
        return false;
    }
    bool stream = is_anonymous_stream(name, info);
    if (!stream && !S_ISREG(info.st_mode)) {
        host::say_why(name, NOT_REGULAR);
        return false;
    }
    int fd = stream ? open_stream(name, info) : open_regular(name);
    if (fd < 0) {
        host::say_why(name, fd == NOT_REGULAR_NOW ? NOT_REGULAR : nullptr);
        return false;
    }
    return take_source(fd, name, handle);
}

bool length_known_only_at_end(FileHandle handle) { return handle == streamed_fd; }

// A length the system will not tell is one no read reaches: the run then
// ends in a read error instead of claiming a whole text.
FileSize seek_to_end(FileHandle handle) {
    forget_read_ahead();
    off_t end = ::lseek(handle, 0, SEEK_END);
    if (end >= 0) return static_cast<FileSize>(end);
    host::say_why(host::name_of(handle));
    return ~FileSize{0};
}

// A failed seek shows as a short read.
void seek_to_start(FileHandle handle) {
    forget_read_ahead();
    if (::lseek(handle, 0, SEEK_SET) < 0) host::say_why(host::name_of(handle));
}

// Fills `count` bytes but at the end of the source; any failed read of the
// system fails the read, with its reason.
bool read_file(FileHandle handle, uint8_t* buffer, uint16_t count, uint16_t* done) {
    uint16_t moved = 0;
    while (moved < count) {
        if (ahead.fd != handle || ahead.at == ahead.end) {
            if (ahead.fd == handle && ahead.error != 0) {
                errno = ahead.error;
                ahead.error = 0;
                host::say_why(host::name_of(handle));
                return false;
            }
            if (!refill(handle)) {
                host::say_why(host::name_of(handle));
                return false;
            }
            if (ahead.end == 0) break;
        }
        size_t n = ahead.end - ahead.at;
        if (n > static_cast<size_t>(count - moved)) n = count - moved;
        std::memcpy(buffer + moved, ahead.data + ahead.at, n);
        ahead.at += n;
        moved += static_cast<uint16_t>(n);
    }
    if (moved < count && handle != streamed_fd) host::say_why(host::name_of(handle), ENDED_EARLY);
    *done = moved;
    return true;
}

}  // namespace platform
