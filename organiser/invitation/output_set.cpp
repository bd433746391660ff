#include "organiser/invitation/output_set.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace invitation {
namespace {

std::string reason(const std::string& what, const std::string& path) {
    return "cannot " + what + " '" + path + "': " + std::strerror(errno);
}

// A new file's mode as the user's umask leaves it (mkstemp makes it 0600).
mode_t ordinary_file_mode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool write_all(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

OutputSet::OutputSet(std::string directory) : directory_(std::move(directory)) {
    while (directory_.size() > 1 && directory_.back() == '/') directory_.pop_back();
}

OutputSet::~OutputSet() {
    if (!committed_) discard();
}

bool OutputSet::open(std::string& error) {
    struct stat st;
    if (stat(directory_.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        errno = ENOTDIR;
        error = reason("write into", directory_);
        return false;
    }
    if (mkdir(directory_.c_str(), 0777) != 0) {
        error = reason("create directory", directory_);
        return false;
    }
    made_directory_ = true;
    return true;
}

bool OutputSet::add(const std::string& name, const std::function<bool(const std::string&)>& write,
                    std::string& error) {
    std::string temporary = path_of("." + name + ".XXXXXX");
    int fd = mkstemp(&temporary[0]);
    if (fd < 0) {
        error = reason("create a file in", directory_);
        return false;
    }
    pending_.push_back({temporary, name});
    bool ok = fchmod(fd, ordinary_file_mode()) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || !write(temporary)) {
        error = reason("write", path_of(name));
        return false;
    }
    return true;
}

bool OutputSet::add_bytes(const std::string& name, const std::string& bytes, std::string& error) {
    return add(name, [&](const std::string& path) {
        int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
        if (fd < 0) return false;
        bool ok = write_all(fd, bytes);
        return ::close(fd) == 0 && ok;
    }, error);
}

bool OutputSet::commit(std::string& error) {
    // A directory in a file's place would fail its rename after others
    // were done: find it first.
    for (const Pending& p : pending_) {
        struct stat st;
        if (lstat(path_of(p.name).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            errno = EISDIR;
            error = reason("replace", path_of(p.name));
            return false;
        }
    }
    for (const Pending& p : pending_) {
        if (rename(p.temporary.c_str(), path_of(p.name).c_str()) != 0) {
            error = reason("replace", path_of(p.name));
            return false;
        }
    }
    committed_ = true;
    return true;
}

void OutputSet::discard() {
    int saved = errno;
    for (const Pending& p : pending_) unlink(p.temporary.c_str());
    if (made_directory_) rmdir(directory_.c_str());
    errno = saved;
}

}  // namespace invitation
