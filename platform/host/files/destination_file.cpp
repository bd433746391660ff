// The destination's services over POSIX calls; a handle is the file
// descriptor. A regular file is replaced whole (replaced_file.h); no lock
// that a wrapper holds (flock(1)) is waited for, so `flock out.inc byteloom
// a.bin out.inc` finishes. Only where its folder refuses a new file, or the
// rename over it, is it written in place, held against other runs
// meanwhile. Every failure of the system says why on standard error.
#include "platform/host/files/destination_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host/command_line.h"
#include "platform/host/console.h"
#include "platform/host/ending_signals.h"
#include "platform/host/failure_reasons.h"
#include "platform/host/files/folder_entry.h"
#include "platform/host/files/in_place_file.h"
#include "platform/host/files/open_names.h"
#include "platform/host/files/replaced_file.h"
#include "platform/host/files/same_file.h"
#include "platform/host/files/write_behind.h"
#include "platform/host/files/writer_lock.h"
#include "platform/host/standard_descriptors.h"
#include "platform/host/write_all.h"
#include "platform/services.h"

namespace host {
namespace {

using platform::Creation;
using platform::FileHandle;

constexpr char STANDARD_OUTPUT[] = "standard output";
constexpr char INTERRUPTED[] = "\r\nInterrupted\r\n";

// Of the temporaries in a folder, byteloom's start ".byteloom-".
constexpr char MARK[] = "byteloom";

bool broken_pipe_ends_quietly = true;

// The destination being written: its folder entry, and the new file when
// it is replaced.
FolderEntry destination;
const char* destination_name = "";
int destination_source = -1;
ReplacedFile replacement;

// Only async-signal-safe calls, and none that closes what the writing
// thread may be writing.
void on_interrupt() {
    replacement.discard_on_the_way_out();
    remove_in_place_file();
    write_all(console_descriptor(), INTERRUPTED, sizeof INTERRUPTED - 1);
}

void discard_destination() {
    EndingSignalsHeld held;
    replacement.discard();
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

Creation same_as_source(const char* name) {
    say_why(name, SAME_AS_SOURCE);
    return Creation::HOLDS_SOURCE;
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
    if (holds_source(STDOUT_FILENO, source)) return same_as_source(STANDARD_OUTPUT);
    if (S_ISREG(out.st_mode) && !hold_against_other_runs(STDOUT_FILENO, STANDARD_OUTPUT)) {
        say_why(STANDARD_OUTPUT);
        return Creation::FAILED;
    }
    if (!remember_name(STDOUT_FILENO, STANDARD_OUTPUT)) return Creation::FAILED;
    *handle = STDOUT_FILENO;
    return Creation::CREATED;
}

// A device, a pipe or anything else that is no regular file takes the text
// as it comes. A name swapped meanwhile for a regular file (or a link to
// one) is written in place, the source refused.
Creation take_as_it_is(const char* name, int source, FileHandle* handle) {
    int follow = destination.stands_for_open_file ? 0 : O_NOFOLLOW;
    int fd = ::openat(destination.folder, destination.name, O_WRONLY | O_NOCTTY | O_CLOEXEC | follow);
    struct stat opened;
    if (fd < 0 || ::fstat(fd, &opened) != 0) {
        say_why(name);
        if (fd >= 0) ::close(fd);
        return Creation::FAILED;
    }
    if (S_ISREG(opened.st_mode)) {
        ::close(fd);
        return write_in_place(destination, name, source, handle);
    }
    if (!remember_name(fd, name)) return Creation::FAILED;
    *handle = static_cast<FileHandle>(fd);
    return Creation::CREATED;
}

// Whether the file the entry holds now is the source; on an overlay by
// another device number too.
bool entry_is_source(int source) {
    int fd = ::openat(destination.folder, destination.name,
                      O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        struct stat a, b;
        return ::fstatat(destination.folder, destination.name, &a, AT_SYMLINK_NOFOLLOW) == 0 &&
               ::fstat(source, &b) == 0 && same_identity(a, b);
    }
    bool same = holds_source(fd, source);
    ::close(fd);
    return same;
}

// Where the folder refuses a new file, a file that exists and may be
// written is written in place.
bool folder_refused(int error) { return error == EACCES || error == EPERM || error == EROFS; }

Creation replace_regular(const char* name, const struct stat* existing, int source,
                         FileHandle* handle) {
    if (existing != nullptr && entry_is_source(source)) return same_as_source(name);
    // A file this user may not write is not replaced behind its back either.
    if (existing != nullptr && ::faccessat(destination.folder, destination.name, W_OK, 0) != 0) {
        say_why(name);
        return Creation::FAILED;
    }
    remove_stale_temporaries(destination.folder, MARK);
    ReplacementOptions options;
    options.mark = MARK;
    if (!replacement.begin(destination.folder, destination.name, options)) {
        if (existing != nullptr && folder_refused(errno))
            return write_in_place(destination, name, source, handle);
        say_why(name);
        return Creation::FAILED;
    }
    if (existing != nullptr) replacement.carry_over(*existing);
    if (!remember_name(replacement.descriptor(), name)) {
        discard_destination();
        return Creation::FAILED;
    }
    *handle = static_cast<FileHandle>(replacement.descriptor());
    return Creation::CREATED;
}

// A folder that would not rename the new file over the old one (a sticky
// folder and another user's file, a file mounted over): the whole new text
// is copied into the old file, written in place as where the folder takes
// no new file, so that a failure or an interrupt on the way empties it.
// Says why when it fails.
bool copy_in_place() {
    FileHandle fd;
    if (write_in_place(destination, destination_name, destination_source, &fd) != Creation::CREATED) {
        replacement.discard();
        return false;
    }
    bool copied = replacement.copy_into(fd);
    if (::close(fd) != 0) copied = false;
    if (!copied) say_why(destination_name);
    EndingSignalsHeld held;
    if (copied) {
        release_in_place_file();
    } else {
        remove_in_place_file();
    }
    forget_name(fd);
    return copied;
}

// The text is whole once it has its name: an ending signal then changes
// nothing, and the run says "...complete." and ends with status 0.
// Says why when it fails.
bool commit_replacement() {
    {
        EndingSignalsHeld held;
        if (replacement.commit()) {
            ignore_ending_signals();
            return true;
        }
    }
    if (!(rename_refused(errno) && replacement.pending())) {
        say_why(destination_name);
        return false;
    }
    if (!copy_in_place()) return false;
    ignore_ending_signals();
    return true;
}

}  // namespace

void guard_the_destination() {
    struct sigaction previous;
    broken_pipe_ends_quietly =
        !(sigaction(SIGPIPE, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN);
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGXFSZ, SIG_IGN);
    on_ending_signal(on_interrupt);
}

}  // namespace host

namespace platform {

// The kind is that of the file the name reaches now. A regular file is
// replaced at the path its links lead to; one reached by no path of its own
// The kind is that of the file the name reaches now, through its links,
// each followed from its own folder. A regular file is replaced; one
// reached only by a link of proc (a /proc/self/fd link to a file since
// deleted) is written in place.
Creation create_file(const char* name, FileHandle source, FileHandle* handle) {
    if (host::is_standard_stream_name(name)) return host::take_standard_output(source, handle);
    struct stat read_from;
    if (::fstat(source, &read_from) != 0) {
        host::say_why(host::name_of(source));
        return Creation::FAILED;
    }
    host::destination_name = name;
    host::destination_source = source;
    struct stat existing;
    bool exists = false;
    // A name that became a link since its links were followed is followed
    // again.
    for (int tries = 0; tries < 3; ++tries) {
        if (!host::reach_entry(name, &host::destination)) {
            host::say_why(name);
            return Creation::FAILED;
        }
        int follow = host::destination.stands_for_open_file ? 0 : AT_SYMLINK_NOFOLLOW;
        exists = ::fstatat(host::destination.folder, host::destination.name, &existing, follow) == 0;
        if (!exists || !S_ISLNK(existing.st_mode)) break;
    }
    if (!exists && errno != ENOENT) {
        host::say_why(name);
        return Creation::FAILED;
    }
    if (exists && (!S_ISREG(existing.st_mode) || host::destination.stands_for_open_file))
        return host::take_as_it_is(name, source, handle);
    return host::replace_regular(name, exists ? &existing : nullptr, source, handle);
}

// Takes all `count` bytes, written while the program goes on; a write that
// failed is reported here or at the close.
bool write_file(FileHandle handle, const uint8_t* bytes, uint16_t count, uint16_t* done) {
    if (!host::write_behind(handle, bytes, count)) return host::write_failed(handle);
    *done = count;
    return true;
}

// The new file takes the destination's name only when the whole text is
// in it; otherwise it goes, and the name keeps what it held. In place, a
// text cut short goes too: the file ends whole, or empty.
bool close_file(FileHandle handle, bool text_whole) {
    bool written = host::finish_writes(handle);
    if (!written) return host::write_failed(handle);
    bool replaced = host::replacement.pending() && handle == host::replacement.descriptor();
    if (!text_whole) host::discard_destination();  // before the close, which an emptying needs
    if (!replaced && ::close(handle) != 0 && text_whole) return host::write_failed(handle);
    bool kept = true;
    if (text_whole && replaced) {
        kept = host::commit_replacement();
    } else if (text_whole) {
        host::EndingSignalsHeld held;
        host::release_in_place_file();
        host::ignore_ending_signals();
    }
    host::forget_name(handle);
    return kept;
}

}  // namespace platform
