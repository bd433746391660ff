#include "platform/host/files/in_place_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host/ending_signals.h"
#include "platform/host/failure_reasons.h"
#include "platform/host/files/open_names.h"
#include "platform/host/files/same_file.h"
#include "platform/host/files/writer_lock.h"

namespace host {
namespace {

// A file written in place is this run's from the moment it is emptied:
// a failure or an interrupt removes it, while its name still holds it.
// Read by the signal handler: changed only while the ending signals are held.
volatile sig_atomic_t in_place_claimed = 0;
int in_place_fd = -1;  // a second descriptor of the file, which outlives a failed close
FolderEntry in_place_entry;
struct stat in_place_identity;

bool name_holds(const FolderEntry& entry, const struct stat& opened) {
    struct stat named;
    return entry.stands_for_open_file ||
           (::fstatat(entry.folder, entry.name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            same_identity(opened, named));
}

}  // namespace

// A folder that takes no new file may refuse the removal too: the file
// is then emptied, so that no cut text stays in it.
void remove_in_place_file() {
    if (in_place_claimed && !(!in_place_entry.stands_for_open_file &&
                              name_holds(in_place_entry, in_place_identity) &&
                              ::unlinkat(in_place_entry.folder, in_place_entry.name, 0) == 0) &&
        ::ftruncate(in_place_fd, 0) != 0) {
        // Neither removed nor emptied: nothing more can be done on the way out.
    }
    in_place_claimed = 0;
}

void release_in_place_file() {
    in_place_claimed = 0;
    if (in_place_fd >= 0) ::close(in_place_fd);
    in_place_fd = -1;
}

namespace {

// Another run writing the same file in place holds it until it has closed
// it; this one waits its turn. A file that lost its name meanwhile (the
// other run was interrupted) is left for the one the name now holds.
int open_in_place(const FolderEntry& entry, const char* name) {
    for (;;) {
        int fd = ::openat(entry.folder, entry.name, O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) return -1;
        struct stat opened;
        bool held = hold_against_other_runs(fd, name);
        if (held && ::fstat(fd, &opened) == 0 && name_holds(entry, opened)) return fd;
        int error = errno;
        ::close(fd);
        if (!held) return errno = error, -1;
    }
}

// Empties the file and claims it, with no interrupt between the two. A
// file already empty is left as it is: emptying it again would have some
// file systems write the whole text out at the close.
bool empty_and_remove_on_failure(int fd, const FolderEntry& entry) {
    EndingSignalsHeld held;
    struct stat info;
    if (::fstat(fd, &info) != 0 || (info.st_size != 0 && ::ftruncate(fd, 0) != 0)) return false;
    in_place_fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (in_place_fd < 0) return false;
    in_place_entry.folder = entry.folder;
    std::strcpy(in_place_entry.name, entry.name);
    in_place_entry.stands_for_open_file = entry.stands_for_open_file;
    in_place_identity = info;
    in_place_claimed = 1;
    return true;
}

}  // namespace

platform::Creation write_in_place(const FolderEntry& entry, const char* name, int source,
                                  platform::FileHandle* handle) {
    using platform::Creation;
    int fd = open_in_place(entry, name);
    if (fd >= 0 && holds_source(fd, source)) {
        ::close(fd);
        say_why(name, SAME_AS_SOURCE);
        return Creation::HOLDS_SOURCE;
    }
    if (fd < 0 || !empty_and_remove_on_failure(fd, entry)) {
        say_why(name);
        if (fd >= 0) ::close(fd);
        return Creation::FAILED;
    }
    if (!remember_name(fd, name)) return Creation::FAILED;
    *handle = static_cast<platform::FileHandle>(fd);
    return Creation::CREATED;
}

}  // namespace host
