// A file replaced whole, the one way every host program replaces a file
// (byteloom's destination, introshot's frames, the invitation tool's made
// files): the new text goes into a new file in the same folder, which takes
// the name by one rename once it is whole. Until then the name holds what
// it held before.
//
// The new file has no name while it is written (O_TMPFILE), so that no
// signal, not even SIGKILL, leaves anything behind. Where the file system
// has no nameless files it is a named temporary ".MARK-XXXXXX", locked by
// its run while the run lives: a later run of the same mark removes those
// whose run has gone (remove_stale_temporaries()).
//
// Everything works relative to the folder's descriptor, so that a path
// near PATH_MAX still takes a temporary beside it.
#pragma once

#include <limits.h>
#include <signal.h>
#include <sys/stat.h>

namespace host {

struct ReplacementOptions {
    // Only this program's temporaries start with "." MARK "-".
    const char* mark = "byteloom";
    // The data reaches the disk before the name moves (fdatasync).
    bool sync = false;
};

class ReplacedFile {
public:
    // Opens the new file in `folder` (the caller's descriptor, kept open
    // until commit() or discard()) for the entry `name`. A new file gets its
    // mode as open(..., 0666) would give it (the umask, the folder's default
    // access list). False with errno; EACCES, EPERM or EROFS mean the folder
    // takes no new file.
    bool begin(int folder, const char* name, const ReplacementOptions& options);
    // The new file's descriptor, open for reading and writing.
    int descriptor() const { return fd_; }
    // What the old file `old` (stat of the entry) was carries over: its
    // permission bits and access list, and its owner and group where this
    // user may set them. Where the access list cannot be set, nobody gets
    // more access than the old file gave.
    void carry_over(const struct stat& old);

    // Gives the new file a temporary name in its folder, if it has none yet
    // (for a caller that renames or exchanges it itself). False with errno.
    bool name_temporarily();
    // The temporary's name in the folder; empty while it has none.
    const char* temporary_name() const { return temporary_; }

    // Closes the new file (synced first if asked) under its temporary name,
    // for a caller that renames or exchanges it itself. False with errno,
    // the new file gone.
    bool close_named();
    // The named temporary is the caller's from now on: it is no longer
    // removed by discard(), nor locked.
    void forget();

    // Closes the new file (synced first if asked) and renames it over the
    // entry. False with errno when either fails: after a refused rename
    // (rename_refused()) the file is still there, named, for copy_into();
    // after any other failure it is gone.
    bool commit();
    // Copies the whole new file into `fd` (the destination opened in place)
    // from its start, the old bytes cut off first, and then removes the new
    // file. False with errno.
    bool copy_into(int fd);
    // Removes the new file and closes its descriptors.
    void discard();
    // Removes the new file's name, if it has one, and leaves its
    // descriptors open: the process ends right after, which takes a
    // nameless file with it. Async-signal-safe, and safe while another
    // thread still writes the file.
    void discard_on_the_way_out();

    // Whether there is a new file that discard() would remove.
    bool pending() const { return state_ != State::NONE; }

private:
    enum class State : sig_atomic_t { NONE, WRITING, CLOSED };
    bool open_nameless();
    bool open_named();
    bool lock_and_keep();

    volatile State state_ = State::NONE;
    int folder_ = -1;
    int fd_ = -1;
    int lock_fd_ = -1;  // holds the temporary's lock until it has its final name
    bool sync_ = false;
    char mark_[32] = {};
    char name_[NAME_MAX + 1] = {};
    char temporary_[NAME_MAX + 1] = {};
};

// Whether a failed rename means the entry cannot be replaced by renaming
// (a sticky folder and another user's file, a mounted file, another file
// system): such an entry is written in place instead.
bool rename_refused(int error);

// Removes the temporaries of `mark` in `folder` whose run has ended; the
// count removed.
int remove_stale_temporaries(int folder, const char* mark);

}  // namespace host
