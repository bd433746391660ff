#include "organiser/invitation/output_set.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "organiser/invitation/set_aside_name.h"
#include "organiser/whole_file.h"
#include "platform/host/files/replaced_file.h"

namespace invitation {
namespace {

// Every temporary this makes in the directory starts "." MARK "-"; a later
// run removes those whose run has gone.
const char MARK[] = "invitation-new";
constexpr int MOST_TRIES = 100;

std::string reason(const std::string& what, const std::string& path) {
    return "cannot " + what + " '" + path + "': " + std::strerror(errno);
}

bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

bool is_regular(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool same_file(const std::string& a, const std::string& b) {
    struct stat first, second;
    return lstat(a.c_str(), &first) == 0 && lstat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool exchange(const std::string& a, const std::string& b) {
    return renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
}

// File systems that cannot exchange two names (FAT, many FUSE ones) say so.
bool cannot_exchange(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; }

// A rename that never takes the place of a file: where the file system
// cannot promise that, the name is looked at first (the directory is
// locked against other runs).
bool rename_to_free_name(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (!cannot_exchange(errno)) return false;
    if (exists(to)) return errno = EEXIST, false;
    return rename(from.c_str(), to.c_str()) == 0;
}

// The whole file at `path`, or false.
bool read_whole(const std::string& path, std::string& bytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    bytes.clear();
    char buffer[1 << 14];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) bytes.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    return n == 0;
}

}  // namespace

OutputSet::OutputSet(std::string directory, std::vector<std::string> names,
                     std::function<bool()> stop)
    : directory_(std::move(directory)), names_(std::move(names)), stop_(std::move(stop)) {
    while (directory_.size() > 1 && directory_.back() == '/') directory_.pop_back();
}

OutputSet::~OutputSet() {
    if (!committed_) discard();
    if (folder_ >= 0) ::close(folder_);
}

bool OutputSet::stopped(std::string& error) const {
    if (!stop_()) return false;
    error = "stopped";
    return true;
}

bool OutputSet::open(std::string& error) {
    if (mkdir(directory_.c_str(), 0777) == 0) {
        made_directory_ = true;
    } else if (errno == EEXIST) {
        existed_ = true;
    } else {
        error = reason("create directory", directory_);
        return false;
    }
    if (!lock_.lock(directory_, stop_)) {
        if (errno == EINTR && stopped(error)) return false;
        error = reason(errno == ENOTDIR ? "write into" : "lock", directory_);
        return false;
    }
    folder_ = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0) {
        error = reason("read", directory_);
        return false;
    }
    clear_leftovers();
    return true;
}

// What an earlier run left: its temporaries go; an old copy it set aside
// goes back where its name is free, and is kept (and said) otherwise.
// Nothing else is touched.
void OutputSet::clear_leftovers() {
    host::remove_stale_temporaries(folder_, MARK);
    int listing = ::openat(folder_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listing < 0 ? nullptr : fdopendir(listing);
    if (!dir) {
        if (listing >= 0) ::close(listing);
        return;
    }
    std::vector<std::string> entries;
    while (struct dirent* entry = readdir(dir)) entries.push_back(entry->d_name);
    closedir(dir);
    for (const std::string& entry : entries) {
        std::string product = set_aside_product(entry);
        if (product.empty() || !is_regular(path_of(entry))) continue;
        // A second name of the file still in place (the run ended before
        // that file's name moved) holds nothing that would be lost.
        if (same_file(path_of(entry), path_of(product))) {
            unlink(path_of(entry).c_str());
            continue;
        }
        // Put back, it is as it was before that run, and this run replaces
        // it like any old file.
        if (!rename_to_free_name(path_of(entry), path_of(product))) {
            notes_.push_back("kept '" + path_of(entry) + "', the old " + product +
                             " of an earlier run that could not put it back; remove it when it is not needed");
        }
    }
}

// The new file is made by the host's module for replacing a file, with
// the mode a new file gets, and reaches the disk before it gets its name;
// it is swapped in by commit().
bool OutputSet::add(const std::string& name, const std::string& bytes, std::string& error) {
    if (stopped(error)) return false;
    host::ReplacementOptions options;
    options.mark = MARK;
    options.sync = true;
    host::ReplacedFile file;
    if (!file.begin(folder_, name.c_str(), options)) {
        error = reason("create a file in", directory_);
        return false;
    }
    bool ok = write_bytes(file.descriptor(), bytes);
    if (!ok) {
        int saved = errno;
        file.discard();
        errno = saved;
    }
    ok = ok && file.close_named();
    if (!ok) {
        error = reason("write", path_of(name));
        return false;
    }
    Pending p;
    p.name = name;
    p.bytes = bytes;
    p.temporary = path_of(file.temporary_name());
    look_before(p);
    pending_.push_back(p);
    file.forget();
    return true;
}

void OutputSet::drop(const std::string& name) {
    Pending p;
    p.name = name;
    p.dropped = true;
    look_before(p);
    pending_.push_back(p);
}

// What the name holds before anything is swapped, to tell later whether
// it is as it was.
void OutputSet::look_before(Pending& p) const {
    std::string path = path_of(p.name);
    p.had_old = exists(path);
    p.old_known = p.had_old && read_whole(path, p.old_bytes);
}

// A free 8.3 name of the tool's mark for the old file of `p`, given by
// `take` (a link or a rename from the old name); false with errno.
template <typename Take>
bool OutputSet::old_copy_name(Pending& p, Take take) {
    for (int tries = 0; tries < MOST_TRIES; ++tries) {
        std::string name = set_aside_name(p.name);
        if (name.empty()) return errno = EINVAL, false;
        p.old_copy = path_of(name);
        if (take(path_of(p.name), p.old_copy)) return true;
        if (errno != EEXIST) break;
    }
    p.old_copy.clear();
    return false;
}

// Where names can be linked, the old file gets a second name of the kept
// kind before its own name moves, so that whatever fails after, it stays
// under a name a later run keeps.
bool OutputSet::swap_in(Pending& p, std::string& error) {
    std::string final_path = path_of(p.name);
    const char* what = p.dropped ? "remove" : "replace";
    if (!p.had_old) {
        if (p.dropped) return true;
        if (rename_to_free_name(p.temporary, final_path)) {
            p.swap = Swap::ADDED;
            return true;
        }
        error = reason(what, final_path);
        return false;
    }
    bool linked = !p.dropped && old_copy_name(p, [](const std::string& from, const std::string& to) {
        return link(from.c_str(), to.c_str()) == 0;
    });
    if (!p.dropped && exchange(p.temporary, final_path)) {
        p.swap = Swap::EXCHANGED;
        return true;
    }
    if (!p.dropped && !cannot_exchange(errno)) {
        error = reason(what, final_path);
        unlink_old_copy(p);
        return false;
    }
    if (linked) {
        if (rename(p.temporary.c_str(), final_path.c_str()) == 0) {
            p.swap = Swap::REPLACED;
            return true;
        }
        error = reason(what, final_path);
        unlink_old_copy(p);
        return false;
    }
    // No links (FAT): the old file moves aside, and the new one takes
    // the free name.
    if (!old_copy_name(p, rename_to_free_name)) {
        error = reason(what, final_path);
        return false;
    }
    p.swap = Swap::MOVED_ASIDE;
    if (!p.dropped && !rename_to_free_name(p.temporary, final_path)) {
        error = reason(what, final_path);
        return false;
    }
    return true;
}

void OutputSet::unlink_old_copy(Pending& p) {
    int saved = errno;
    if (!p.old_copy.empty()) unlink(p.old_copy.c_str());
    p.old_copy.clear();
    errno = saved;
}

// The new files and the names they took reach the disk; where the folder
// itself cannot be synced, its whole file system is.
bool OutputSet::flush(std::string& error) const {
    if (fsync(folder_) == 0 || (errno == EINVAL && syncfs(folder_) == 0)) return true;
    error = reason("flush the new files to the disk of", directory_);
    return false;
}

bool OutputSet::commit(std::string& error) {
    // A directory in a file's place would fail after others were swapped
    // in: find it first.
    for (Pending& p : pending_) {
        struct stat st;
        std::string final_path = path_of(p.name);
        if (lstat(final_path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            errno = EISDIR;
            error = reason(p.dropped ? "remove" : "replace", final_path);
            return false;
        }
    }
    if (!flush(error)) return false;
    for (Pending& p : pending_) {
        if (stopped(error) || !swap_in(p, error)) {
            int saved = errno;
            roll_back();
            errno = saved;
            return false;
        }
    }
    if (!flush(error)) {
        int saved = errno;
        roll_back();
        errno = saved;
        return false;
    }
    committed_ = true;
    remove_old_copies();
    // So that the old copies' names do not come back after a power cut,
    // for the next run to keep; the set itself is on the disk already.
    fsync(folder_);
    return true;
}

void OutputSet::remove_old_copies() {
    for (Pending& p : pending_) {
        if (p.swap == Swap::ADDED || p.swap == Swap::NOT_YET) continue;
        // After an exchange the old file is the temporary too.
        if (p.swap == Swap::EXCHANGED && unlink(p.temporary.c_str()) != 0 && p.old_copy.empty())
            notes_.push_back(reason("remove the old copy", p.temporary));
        if (p.old_copy.empty()) continue;
        if (unlink(p.old_copy.c_str()) != 0) {
            notes_.push_back(reason("remove the old copy", p.old_copy));
        } else if (p.dropped) {
            notes_.push_back("removed the old invitation's '" + path_of(p.name) + "'");
        }
    }
}

bool OutputSet::swap_back(Pending& p) {
    std::string final_path = path_of(p.name);
    switch (p.swap) {
        case Swap::NOT_YET: return true;
        case Swap::EXCHANGED:
            if (!exchange(p.temporary, final_path)) return false;
            unlink_old_copy(p);
            return true;
        case Swap::ADDED: return rename_to_free_name(final_path, p.temporary);
        case Swap::REPLACED:
            // The old file takes its name back; the new one goes with it.
            if (rename(p.old_copy.c_str(), final_path.c_str()) != 0) return false;
            p.old_copy.clear();
            return true;
        case Swap::MOVED_ASIDE:
            // The new file, if it got in, becomes a temporary again.
            if (!p.dropped && exists(final_path) && !rename_to_free_name(final_path, p.temporary))
                return false;
            if (!rename_to_free_name(p.old_copy, final_path)) return false;
            p.old_copy.clear();
            return true;
    }
    return false;
}

void OutputSet::roll_back() {
    for (auto p = pending_.rbegin(); p != pending_.rend(); ++p) {
        if (swap_back(*p)) {
            p->swap = Swap::NOT_YET;
        } else {
            p->not_put_back = std::strerror(errno);
        }
    }
}

void OutputSet::discard() {
    int saved = errno;
    for (const Pending& p : pending_)
        if (p.swap == Swap::NOT_YET && !p.dropped) unlink(p.temporary.c_str());
    if (made_directory_) rmdir(directory_.c_str());
    errno = saved;
}

// What the name holds now, read back: the old bytes count as the old file
// only where they were read before.
OutputSet::Held OutputSet::held(const Pending& p) const {
    std::string path = path_of(p.name), bytes;
    if (!exists(path)) return p.had_old ? Held::MISSING : Held::AS_BEFORE;
    bool read = read_whole(path, bytes);
    if (read && !p.dropped && bytes == p.bytes) return Held::NEW;
    if (p.had_old && p.old_known && read && bytes == p.old_bytes) return Held::AS_BEFORE;
    // An old file that could not be read is known by its name alone.
    if (p.had_old && !p.old_known && p.swap == Swap::NOT_YET) return Held::AS_BEFORE;
    return Held::OTHER;
}

std::string OutputSet::what_it_holds() const {
    bool as_before = true, all_new = !pending_.empty();
    std::string parts;
    for (const Pending& p : pending_) {
        Held now = held(p);
        as_before = as_before && now == Held::AS_BEFORE;
        // A dropped name is new once it is gone.
        bool gone = now == Held::MISSING || (now == Held::AS_BEFORE && !p.had_old);
        all_new = all_new && (now == Held::NEW || (p.dropped && gone));
        std::string part;
        if (now == Held::NEW) part = "the new " + p.name;
        if (now == Held::MISSING) part = "no " + p.name;
        if (now == Held::OTHER) part = p.name + " neither old nor new";
        if (!p.not_put_back.empty()) {
            part += " (cannot put back the old '" + path_of(p.name) + "': " + p.not_put_back;
            std::string kept = p.old_copy.empty() && p.swap == Swap::EXCHANGED ? p.temporary : p.old_copy;
            if (p.swap != Swap::ADDED && !kept.empty() && exists(kept))
                part += "; the old one is '" + kept + "'";
            part += ")";
        }
        if (!part.empty()) parts += (parts.empty() ? "" : ", ") + part;
    }
    if (as_before) {
        if (made_directory_ || !existed_) return "nothing written";
        return "'" + directory_ + "' is as it was";
    }
    if (all_new) return "'" + directory_ + "' holds the new set";
    return "'" + directory_ + "' is not as it was: it holds " + parts;
}

}  // namespace invitation
