/*
 * Writes files through a replacement that takes the name only on commit, and creates directories.
 * write_whole_file() reaches the folder entry, replace_entry() fills and commits the new file, and
 * a failure comes back up through errno, which is saved around each cleanup call that might change
 * it.
 */
#include "organiser/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host/failure_reasons.h"
#include "platform/host/files/folder_entry.h"
#include "platform/host/files/replaced_file.h"
#include "platform/host/write_all.h"

namespace {

// Reads errno, so it must come before any other call that could set it.
std::string reason(const std::string& what, const std::string& path) {
    return "cannot " + what + " '" + path + "': " + std::strerror(errno);
}

// Replaced as byteloom replaces its destination: a link stays a link, and
// what the old file was carries over.
bool replace_entry(const host::FolderEntry& entry, const std::string& bytes) {
    host::remove_stale_temporaries(entry.folder, host::program_name());
    struct stat old;
    // Looked up before the replacement begins, while the name still stands for the old file.
    bool existed = ::fstatat(entry.folder, entry.name, &old, AT_SYMLINK_NOFOLLOW) == 0;
    host::ReplacementOptions options;
    options.mark = host::program_name();
    host::ReplacedFile file;
    if (!file.begin(entry.folder, entry.name, options)) return false;
    if (existed && S_ISREG(old.st_mode)) file.carry_over(old);
    if (!write_bytes(file.descriptor(), bytes)) {
        // Kept across discard(), so that the caller reports the failed write and not the cleanup.
        int error = errno;
        file.discard();
        errno = error;
        return false;
    }
    if (file.commit()) return true;
    int error = errno;
    file.discard();
    errno = error;
    return false;
}

}  // namespace

bool write_bytes(int fd, const std::string& bytes) {
    // write_all returns the error number; callers here expect it in errno.
    int error = host::write_all(fd, bytes.data(), bytes.size());
    if (error != 0) errno = error;
    return error == 0;
}

bool write_whole_file(const std::string& path, const std::string& bytes, std::string& error) {
    host::FolderEntry entry;
    bool written = host::reach_entry(path.c_str(), &entry) && replace_entry(entry, bytes);
    if (!written) error = reason("write", path);
    int saved = errno;
    host::close_entry(&entry);
    errno = saved;
    return written;
}

bool make_directory(const std::string& directory, std::string& error) {
    if (mkdir(directory.c_str(), 0777) == 0) return true;
    struct stat st;
    // stat follows links, so a link to a directory counts as one.
    if (errno == EEXIST && stat(directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    // A plain file holding the name is reported as "Not a directory", which says more than "File
    // exists".
    if (errno == EEXIST) errno = ENOTDIR;
    error = reason("create directory", directory);
    return false;
}
