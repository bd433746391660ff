#include "organiser/whole_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/host/write_all.h"

namespace {

std::string reason(const std::string& what, const std::string& path) {
    return "cannot " + what + " '" + path + "': " + std::strerror(errno);
}

}  // namespace

bool write_bytes(int fd, const std::string& bytes) {
    int error = host::write_all(fd, bytes.data(), bytes.size());
    if (error != 0) errno = error;
    return error == 0;
}

bool write_whole_file(const std::string& path, const std::string& bytes, std::string& error) {
    size_t slash = path.rfind('/');
    std::string temporary = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) +
                            "." + path.substr(slash + 1) + ".XXXXXX";
    int fd = mkstemp(&temporary[0]);
    if (fd < 0) {
        error = reason("write", path);
        return false;
    }
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);  // FAT has no permission bits: no failure
    bool ok = write_bytes(fd, bytes);
    int saved = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (ok && rename(temporary.c_str(), path.c_str()) == 0) return true;
    if (ok) saved = errno;
    unlink(temporary.c_str());
    errno = saved;
    error = reason("write", path);
    return false;
}

bool make_directory(const std::string& directory, std::string& error) {
    if (mkdir(directory.c_str(), 0777) == 0) return true;
    struct stat st;
    if (errno == EEXIST && stat(directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    if (errno == EEXIST) errno = ENOTDIR;
    error = reason("create directory", directory);
    return false;
}
