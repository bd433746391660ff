// The destination's services over POSIX calls; a handle is the file
// descriptor. A regular file is replaced whole (replacement_file.h); no
// other run's lock is waited for, so `flock out.inc byteloom a.bin out.inc`
// finishes. Only where its directory cannot take a new file is it written
// in place, held against other runs meanwhile. Every failure of the system
// says why on standard error.
#include "platform/host/destination_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host/command_line.h"
#include "platform/host/console.h"
#include "platform/host/ending_signals.h"
#include "platform/host/failure_reasons.h"
#include "platform/host/in_place_file.h"
#include "platform/host/open_names.h"
#include "platform/host/replacement_file.h"
#include "platform/host/same_file.h"
#include "platform/host/standard_descriptors.h"
#include "platform/host/write_all.h"
#include "platform/host/write_behind.h"
#include "platform/services.h"

namespace host {
namespace {

using platform::Creation;
using platform::FileHandle;

constexpr char STANDARD_OUTPUT[] = "standard output";
constexpr char INTERRUPTED[] = "\r\nInterrupted\r\n";

bool broken_pipe_ends_quietly = true;

// Only async-signal-safe calls.
void on_interrupt() {
    discard_replacement();
    remove_in_place_file();
    write_all(console_descriptor(), INTERRUPTED, sizeof INTERRUPTED - 1);
}

void discard_destination() {
    EndingSignalsHeld held;
    discard_replacement();
    remove_in_place_file();
}

[[noreturn]] void end_by_broken_pipe() {
    ::signal(SIGPIPE, SIG_DFL);
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_UNBLOCK, &pipe, nullptr);
    ::raise(SIGPIPE);
    _exit(128 + SIGPIPE);  // not reached
}

// A write that failed: said why, and the destination taken away.
bool write_failed(int fd) {
    int error = errno;
    if (error == EPIPE && broken_pipe_ends_quietly) end_by_broken_pipe();
    say_why(name_of(fd));
    discard_destination();
    return false;
}

// Standard output is the shell's: written where it stands, never emptied
// and never taken away. A regular file is held all the same, so that two
// runs appending to one file do not mix their texts. A source that got
// standard output's number found it closed.
Creation take_standard_output(int source, FileHandle* handle) {
    if (was_closed_at_start(STDOUT_FILENO)) errno = EBADF;
    struct stat out;
    if (was_closed_at_start(STDOUT_FILENO) || ::fstat(STDOUT_FILENO, &out) != 0) {
        say_why(STANDARD_OUTPUT);
        return Creation::FAILED;
    }
    if (holds_source(STDOUT_FILENO, source)) return Creation::HOLDS_SOURCE;
    if (S_ISREG(out.st_mode) && ::flock(STDOUT_FILENO, LOCK_EX) != 0) {
        say_why(STANDARD_OUTPUT);
        return Creation::FAILED;
    }
    if (!remember_name(STDOUT_FILENO, STANDARD_OUTPUT)) return Creation::FAILED;
    *handle = STDOUT_FILENO;
    return Creation::CREATED;
}

// A device, a pipe or anything else that is no regular file takes the text
// as it comes.
Creation take_as_it_is(const char* name, FileHandle* handle) {
    int fd = ::open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        say_why(name);
        return Creation::FAILED;
    }
    if (!remember_name(fd, name)) return Creation::FAILED;
    *handle = static_cast<FileHandle>(fd);
    return Creation::CREATED;
}

// Whether the file `target` holds now is the source; the name may reach it
// by a link, or, on an overlay, by another device number.
bool target_is_source(const std::string& target, int source) {
    int fd = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        struct stat a, b;
        return ::stat(target.c_str(), &a) == 0 && ::fstat(source, &b) == 0 && same_identity(a, b);
    }
    bool same = holds_source(fd, source);
    ::close(fd);
    return same;
}

// Where the directory refuses a new file, a file that exists and may be
// written is written in place.
bool directory_refused(int error) { return error == EACCES || error == EPERM || error == EROFS; }

Creation replace_regular(const char* name, const std::string& target, const struct stat* existing,
                         int source, FileHandle* handle) {
    if (existing != nullptr && target_is_source(target, source)) return Creation::HOLDS_SOURCE;
    // A file this user may not write is not replaced behind its back either.
    if (existing != nullptr && ::access(target.c_str(), W_OK) != 0) {
        say_why(name);
        return Creation::FAILED;
    }
    int fd = begin_replacement(target, existing);
    if (fd < 0 && existing != nullptr && directory_refused(errno))
        return write_in_place(name, source, handle);
    if (fd < 0) {
        say_why(name);
        return Creation::FAILED;
    }
    if (!remember_name(fd, name)) {
        discard_destination();
        return Creation::FAILED;
    }
    *handle = static_cast<FileHandle>(fd);
    return Creation::CREATED;
}

}  // namespace

void guard_the_destination() {
    struct sigaction previous;
    broken_pipe_ends_quietly =
        !(sigaction(SIGPIPE, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN);
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGXFSZ, SIG_IGN);
    note_file_creation_mask();
    on_ending_signal(on_interrupt);
}

}  // namespace host

namespace platform {

// The kind is that of the file the name reaches now. A regular file is
// replaced at the path its links lead to; one reached by no path of its own
// (a /proc/self/fd link to a file since deleted) is written in place.
Creation create_file(const char* name, FileHandle source, FileHandle* handle) {
    if (host::is_standard_stream_name(name)) return host::take_standard_output(source, handle);
    struct stat read_from;
    if (::fstat(source, &read_from) != 0) {
        host::say_why(host::name_of(source));
        return Creation::FAILED;
    }
    struct stat existing;
    bool exists = ::stat(name, &existing) == 0;
    if (!exists && errno != ENOENT) {
        host::say_why(name);
        return Creation::FAILED;
    }
    if (exists && !S_ISREG(existing.st_mode)) return host::take_as_it_is(name, handle);
    std::string target = host::file_behind_links(name);
    struct stat behind;
    if (exists && !(::stat(target.c_str(), &behind) == 0 && host::same_identity(behind, existing)))
        return host::write_in_place(name, source, handle);
    return host::replace_regular(name, target, exists ? &existing : nullptr, source, handle);
}

// Takes all `count` bytes, written while the program goes on; a write that
// failed is reported here or at the close.
bool write_file(FileHandle handle, const uint8_t* bytes, uint16_t count, uint16_t* done) {
    if (!host::write_behind(handle, bytes, count)) return host::write_failed(handle);
    *done = count;
    return true;
}

// The new file takes the destination's name only when the whole text is
// in it; otherwise it goes, and the name keeps what it held.
bool close_file(FileHandle handle, bool text_whole) {
    bool written = host::finish_writes(handle);
    if (!written) return host::write_failed(handle);
    if (::close(handle) != 0) return host::write_failed(handle);
    host::EndingSignalsHeld held;
    bool kept = true;
    if (text_whole)
        kept = host::commit_replacement();
    else
        host::discard_replacement();  // in place, the text of what was read stays
    if (!kept) host::say_why(host::name_of(handle));
    host::release_in_place_file();
    host::forget_name(handle);
    return kept;
}

}  // namespace platform
