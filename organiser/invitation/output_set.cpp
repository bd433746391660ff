#include "organiser/invitation/output_set.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "organiser/whole_file.h"
#include "platform/host/files/replaced_file.h"

namespace invitation {
namespace {

// Every file this makes in the directory starts so; a later run knows
// them by it.
const char MARK[] = "invitation-new";
const std::string NEW_PREFIX = std::string(".") + MARK + "-";
const std::string OLD_PREFIX = ".invitation-old-";
// mkstemp's six letters and digits.
constexpr size_t TEMPORARY_SUFFIX = 6;
const char* const ALPHANUMERIC = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string reason(const std::string& what, const std::string& path) {
    return "cannot " + what + " '" + path + "': " + std::strerror(errno);
}

bool starts_with(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

bool exchange(const std::string& a, const std::string& b) {
    return renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
}

// File systems that cannot exchange two names (FAT, many FUSE ones) say so.
bool cannot_exchange(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; }

}  // namespace

OutputSet::OutputSet(std::string directory, std::vector<std::string> names,
                     std::function<bool()> stop)
    : directory_(std::move(directory)), names_(std::move(names)), stop_(std::move(stop)) {
    while (directory_.size() > 1 && directory_.back() == '/') directory_.pop_back();
}

OutputSet::~OutputSet() {
    if (!committed_) discard();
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
    return clear_leftovers(error);
}

// What an earlier run left: temporaries go; an old copy whose name is free
// again (the run ended between its two renames) goes back.
bool OutputSet::clear_leftovers(std::string& error) {
    DIR* dir = opendir(directory_.c_str());
    if (!dir) {
        error = reason("read", directory_);
        return false;
    }
    std::vector<std::string> names;
    while (struct dirent* entry = readdir(dir)) names.push_back(entry->d_name);
    closedir(dir);
    for (const std::string& name : names) {
        std::string path = path_of(name);
        if (starts_with(name, OLD_PREFIX)) {
            std::string original = path_of(name.substr(OLD_PREFIX.size()));
            if (!exists(original) && rename(path.c_str(), original.c_str()) == 0) continue;
        } else if (!is_leftover(name)) {
            continue;
        }
        if (unlink(path.c_str()) != 0 && errno != ENOENT) {
            error = reason("remove the leftover", path);
            return false;
        }
    }
    return true;
}

// A temporary of this tool: ours, or ".NAME.XXXXXX" from a version that
// wrote them so.
bool OutputSet::is_leftover(const std::string& entry) const {
    if (starts_with(entry, NEW_PREFIX)) return true;
    for (const std::string& name : names_) {
        std::string stem = "." + name + ".";
        if (entry.size() == stem.size() + TEMPORARY_SUFFIX && starts_with(entry, stem) &&
            entry.find_first_not_of(ALPHANUMERIC, stem.size()) == std::string::npos)
            return true;
    }
    return false;
}

// The new file is made by the host's module for replacing a file, with
// the mode a new file gets; it is swapped in by commit().
bool OutputSet::add(const std::string& name, const std::string& bytes, std::string& error) {
    if (stopped(error)) return false;
    int folder = ::open(directory_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        error = reason("create a file in", directory_);
        return false;
    }
    host::ReplacementOptions options;
    options.mark = MARK;
    host::ReplacedFile file;
    if (!file.begin(folder, name.c_str(), options)) {
        error = reason("create a file in", directory_);
        ::close(folder);
        return false;
    }
    bool ok = write_bytes(file.descriptor(), bytes);
    if (!ok) {
        int saved = errno;
        file.discard();
        errno = saved;
    }
    ok = ok && file.close_named();
    if (ok) {
        pending_.push_back(
            {name, path_of(file.temporary_name()), path_of(OLD_PREFIX + name), Swap::NOT_YET});
        file.forget();
    } else {
        error = reason("write", path_of(name));
    }
    int saved = errno;
    ::close(folder);
    errno = saved;
    return ok;
}

bool OutputSet::swap_in(Pending& p, std::string& error) {
    std::string final_path = path_of(p.name);
    bool had_old = exists(final_path);
    if (had_old && exchange(p.temporary, final_path)) {
        p.swap = Swap::EXCHANGED;
        return true;
    }
    if (had_old && !cannot_exchange(errno)) {
        error = reason("replace", final_path);
        return false;
    }
    if (had_old) {
        if (rename(final_path.c_str(), p.old_copy.c_str()) != 0) {
            error = reason("replace", final_path);
            return false;
        }
        p.swap = Swap::MOVED_ASIDE;
    }
    if (rename(p.temporary.c_str(), final_path.c_str()) != 0) {
        error = reason("replace", final_path);
        return false;
    }
    if (!had_old) p.swap = Swap::ADDED;
    return true;
}

bool OutputSet::commit(std::string& error) {
    // A directory in a file's place would fail after others were swapped
    // in: find it first.
    for (const Pending& p : pending_) {
        struct stat st;
        if (lstat(path_of(p.name).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            errno = EISDIR;
            error = reason("replace", path_of(p.name));
            return false;
        }
    }
    for (Pending& p : pending_) {
        if (stopped(error) || !swap_in(p, error)) {
            int saved = errno;
            roll_back();
            errno = saved;
            return false;
        }
    }
    committed_ = true;
    for (const Pending& p : pending_) {
        const std::string& old = p.swap == Swap::EXCHANGED ? p.temporary : p.old_copy;
        if (p.swap != Swap::ADDED && unlink(old.c_str()) != 0)
            leftovers_.push_back(reason("remove the old copy", old));
    }
    return true;
}

bool OutputSet::swap_back(Pending& p) {
    std::string final_path = path_of(p.name);
    switch (p.swap) {
        case Swap::NOT_YET: return true;
        case Swap::EXCHANGED: return exchange(p.temporary, final_path);
        case Swap::ADDED: return rename(final_path.c_str(), p.temporary.c_str()) == 0;
        case Swap::MOVED_ASIDE:
            // The new file, if it got in, becomes a temporary again.
            if (exists(final_path) && rename(final_path.c_str(), p.temporary.c_str()) != 0)
                return false;
            return rename(p.old_copy.c_str(), final_path.c_str()) == 0;
    }
    return false;
}

void OutputSet::roll_back() {
    for (auto p = pending_.rbegin(); p != pending_.rend(); ++p) {
        if (swap_back(*p)) {
            p->swap = Swap::NOT_YET;
        } else {
            not_put_back_.push_back(reason("put back the old", path_of(p->name)));
        }
    }
}

void OutputSet::discard() {
    int saved = errno;
    for (const Pending& p : pending_)
        if (p.swap == Swap::NOT_YET) unlink(p.temporary.c_str());
    if (made_directory_) rmdir(directory_.c_str());
    errno = saved;
}

std::string OutputSet::what_it_holds() const {
    if (!not_put_back_.empty()) {
        std::string text = "'" + directory_ + "' holds new and old files mixed:";
        for (const std::string& line : not_put_back_) text += " " + line + ";";
        text.pop_back();
        return text;
    }
    if (made_directory_ || !existed_) return "nothing written";
    return "'" + directory_ + "' is as it was";
}

}  // namespace invitation
