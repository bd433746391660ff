// File services over POSIX calls; a handle is the file descriptor. Every
// failure of the system says why on standard error (host.h).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/services.h"

namespace platform {
namespace {

constexpr char NOT_REGULAR[] = "Not a regular file";
constexpr char STANDARD_INPUT[] = "standard input";
constexpr char STANDARD_OUTPUT[] = "standard output";

// The names the files were opened by, for the reasons.
std::map<int, std::string> names;

const char* name_of(int fd) {
    auto it = names.find(fd);
    return it == names.end() ? "?" : it->second.c_str();
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool handle_from(int fd, const char* name, FileHandle* handle) {
    if (fd > 0xFFFF) {  // cannot happen with ordinary limits; never truncate
        ::close(fd);
        host::say_why(name, "Too many open files");
        return false;
    }
    names[fd] = name;
    *handle = static_cast<FileHandle>(fd);
    return true;
}

// The source is read in 256-byte blocks, as DOS programs do; one read of
// the system serves many of them. Only the source is ever read.
struct ReadAhead {
    int fd = -1;
    uint8_t data[1 << 16];
    size_t at = 0, end = 0;
};
ReadAhead ahead;

// A regular file that reports 0 bytes, or cannot seek to its end, may hold
// data all the same (those under /proc do): it is read whole when its size
// is asked for, and served from here.
struct UnsizedFile {
    int fd = -1;
    bool from_standard_input = false;  // read from where it stands, never rewound
    std::vector<uint8_t> data;
    size_t at = 0;
    int error = 0;  // of the read that ended the taking in, if it failed
};
UnsizedFile unsized;

void forget_read_ahead(int fd) {
    if (ahead.fd == fd) ahead.fd = -1;
}

// False on failure; 0 bytes at the end of the file.
bool refill(int fd) {
    ssize_t n;
    do n = ::read(fd, ahead.data, sizeof ahead.data);
    while (n < 0 && errno == EINTR);
    if (n < 0) return false;
    ahead.fd = fd;
    ahead.at = 0;
    ahead.end = static_cast<size_t>(n);
    return true;
}

FileSize take_in_whole(int fd) {
    unsized.fd = fd;
    unsized.data.clear();
    unsized.at = 0;
    unsized.error = 0;
    if (!unsized.from_standard_input) ::lseek(fd, 0, SEEK_SET);
    for (;;) {
        if (!refill(fd)) {
            unsized.error = errno;
            break;
        }
        if (ahead.end == 0) break;
        unsized.data.insert(unsized.data.end(), ahead.data, ahead.data + ahead.end);
    }
    forget_read_ahead(fd);
    return unsized.data.size();
}

bool read_unsized(uint8_t* buffer, uint16_t count, uint16_t* done) {
    size_t n = unsized.data.size() - unsized.at;
    if (n > count) n = count;
    if (n == 0 && unsized.error != 0) {
        errno = unsized.error;
        host::say_why(name_of(unsized.fd));
        return false;
    }
    std::memcpy(buffer, unsized.data.data() + unsized.at, n);
    unsized.at += n;
    *done = static_cast<uint16_t>(n);
    return true;
}

// Opens without emptying: an existing file is emptied only once it is
// known not to be the source and this run holds it.
int open_destination(const char* name) {
    int fd;
    do fd = ::open(name, O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Another run writing the same file holds it until it has closed it; this
// one waits its turn, and then writes its whole text.
bool hold_for_this_run(int fd) {
    int held;
    do held = ::flock(fd, LOCK_EX);
    while (held != 0 && errno == EINTR);
    return held == 0;
}

// Standard input, whatever it is, is read whole (as an unsized file), so
// that the size report shows what was read.
bool open_standard_input(FileHandle* handle) {
    struct stat info;
    if (::fstat(STDIN_FILENO, &info) != 0) {
        host::say_why(STANDARD_INPUT);
        return false;
    }
    unsized.from_standard_input = true;
    unsized.fd = STDIN_FILENO;
    return handle_from(STDIN_FILENO, STANDARD_INPUT, handle);
}

// Standard output is the shell's: written where it stands, never emptied
// and never taken away by an interrupt. A regular file is held all the
// same, so that two runs appending to one file do not mix their texts. A
// source that got standard output's number found it closed.
Creation take_standard_output(FileHandle source, FileHandle* handle) {
    host::move_console_to_standard_error();
    struct stat out, read_from;
    if (source == STDOUT_FILENO) errno = EBADF;
    if (source == STDOUT_FILENO || ::fstat(STDOUT_FILENO, &out) != 0 ||
        ::fstat(source, &read_from) != 0) {
        host::say_why(STANDARD_OUTPUT);
        return Creation::FAILED;
    }
    if (S_ISREG(out.st_mode) && same_file(out, read_from)) return Creation::HOLDS_SOURCE;
    if (S_ISREG(out.st_mode) && !hold_for_this_run(STDOUT_FILENO)) {
        host::say_why(STANDARD_OUTPUT);
        return Creation::FAILED;
    }
    bool taken = handle_from(STDOUT_FILENO, STANDARD_OUTPUT, handle);
    return taken ? Creation::CREATED : Creation::FAILED;
}

// Regular files are held and emptied; a pipe or device takes the text as it
// comes. When standard output is the same file or pipe, the console moves
// out of the text's way.
Creation take_destination(int fd, const char* name, const struct stat& dest) {
    struct stat out;
    if (::fstat(STDOUT_FILENO, &out) == 0 && same_file(dest, out) &&
        (S_ISREG(dest.st_mode) || S_ISFIFO(dest.st_mode)))
        host::move_console_to_standard_error();
    if (S_ISREG(dest.st_mode) && !(hold_for_this_run(fd) && host::empty_and_claim(fd, name))) {
        host::say_why(name);
        ::close(fd);
        return Creation::FAILED;
    }
    return Creation::CREATED;
}

}  // namespace

// Only regular files have a length to report, as DOS files do. The kind is
// checked before the open, which could wait for ever on a named pipe, and
// again on the open file; the open itself does not wait.
bool open_file_for_reading(const char* name, FileHandle* handle) {
    host::guard_the_run();
    if (host::names_standard_stream(name)) return open_standard_input(handle);
    struct stat info;
    if (::stat(name, &info) != 0) {
        host::say_why(name);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        host::say_why(name, NOT_REGULAR);
        return false;
    }
    int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        host::say_why(name);
        return false;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        host::say_why(name, NOT_REGULAR);
        return false;
    }
    ::fcntl(fd, F_SETFL, 0);
    return handle_from(fd, name, handle);
}

// The file opened is compared with the source, not its name, which may
// have changed since: a name swapped for a link to the source is met here.
// Only a regular file can be the source: standard input may be a terminal
// that is the destination too.
Creation create_file(const char* name, FileHandle source, FileHandle* handle) {
    host::guard_the_run();
    if (host::names_standard_stream(name)) return take_standard_output(source, handle);
    int fd = open_destination(name);
    struct stat dest, read_from;
    if (fd < 0 || ::fstat(fd, &dest) != 0 || ::fstat(source, &read_from) != 0) {
        host::say_why(name);
        if (fd >= 0) ::close(fd);
        return Creation::FAILED;
    }
    if (same_file(dest, read_from) && S_ISREG(dest.st_mode)) {
        ::close(fd);
        return Creation::HOLDS_SOURCE;
    }
    Creation taken = take_destination(fd, name, dest);
    if (taken == Creation::CREATED && !handle_from(fd, name, handle)) return Creation::FAILED;
    return taken;
}

FileSize seek_to_end(FileHandle handle) {
    forget_read_ahead(handle);
    if (unsized.from_standard_input && unsized.fd == handle) return take_in_whole(handle);
    off_t end = ::lseek(handle, 0, SEEK_END);
    return end > 0 ? static_cast<FileSize>(end) : take_in_whole(handle);
}

void seek_to_start(FileHandle handle) {
    forget_read_ahead(handle);
    if (unsized.fd == handle)
        unsized.at = 0;
    else
        ::lseek(handle, 0, SEEK_SET);
}

bool read_file(FileHandle handle, uint8_t* buffer, uint16_t count, uint16_t* done) {
    if (unsized.fd == handle) return read_unsized(buffer, count, done);
    uint16_t moved = 0;
    while (moved < count) {
        if (ahead.fd != handle || ahead.at == ahead.end) {
            if (!refill(handle)) {
                host::say_why(name_of(handle));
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
    *done = moved;
    return true;
}

// Takes all `count` bytes, written while the program goes on; a write that
// failed is reported here or at the close.
bool write_file(FileHandle handle, const uint8_t* bytes, uint16_t count, uint16_t* done) {
    if (!host::write_behind(handle, bytes, count)) {
        host::say_why(name_of(handle));
        return false;
    }
    *done = count;
    return true;
}

// The destination stays this run's, for an interrupt to take away, until
// all of its text is written.
bool close_file(FileHandle handle) {
    forget_read_ahead(handle);
    if (unsized.fd == handle) unsized.fd = -1;
    bool written = host::finish_writes(handle);
    if (!written) host::say_why(name_of(handle));
    host::release_destination(handle);
    bool closed = ::close(handle) == 0;
    if (written && !closed) host::say_why(name_of(handle));
    names.erase(handle);
    return written && closed;
}

}  // namespace platform
