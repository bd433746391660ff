/*
 * Finds a built file by trying folders in order, and looks up what the build recorded about it.
 * read_built_file makes each path, and read_file opens it, checks the open descriptor and reads it
 * whole. Only a file that does not exist sends the search on to the next folder; any other error
 * ends it. The digests are looked up by name here, not compared with the bytes read.
 */
#include "organiser/invitation/built_programs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "built_digests.h"

namespace invitation {
namespace {

struct Recorded {
    const char* name;
    const char* digest;
};
// The null entry ends the table for recorded_digest, and keeps the array valid when BUILT_DIGESTS
// is empty.
const Recorded RECORDED[] = {BUILT_DIGESTS{nullptr, nullptr}};

std::string directory_of_executable() {
    std::string path(4096, '\0');
    ssize_t n = readlink("/proc/self/exe", &path[0], path.size());
    if (n <= 0) return ".";
    // readlink adds no NUL and returns the length, so the buffer is cut to it before the last
    // slash is sought.
    path.resize(static_cast<size_t>(n));
    return path.substr(0, path.rfind('/'));
}

bool read_all(int fd, std::string& bytes) {
    char block[4096];
    for (;;) {
        ssize_t got = ::read(fd, block, sizeof block);
        // A signal that interrupts the read is no failure; the same read is tried again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        bytes.append(block, static_cast<size_t>(got));
    }
}

std::string installed_folder(const std::string& here) {
    std::string installed = INSTALLED_PROGRAMS_DIR;
    return installed[0] == '/' ? installed : here + "/" + installed;
}

std::string plain_file_fault(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0) return std::strerror(errno);
    if (S_ISDIR(st.st_mode)) return "it is a folder";
    return S_ISREG(st.st_mode) ? "" : "it is not a plain file";
}

// The whole of the plain file at `path`, or why not. Opened without
// blocking, so that a FIFO is refused rather than waited on.
ReadResult read_file(const std::string& path, std::string& bytes, std::string& error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Kept at once, as building the error string could change errno before it is tested below.
        int open_error = errno;
        error = std::strerror(open_error);
        return open_error == ENOENT ? ReadResult::NOT_FOUND : ReadResult::FAILED;
    }
    error = plain_file_fault(fd);
    // The reason is taken before close, which may set errno itself.
    if (error.empty() && !read_all(fd, bytes)) error = std::strerror(errno);
    ::close(fd);
    return error.empty() ? ReadResult::READ : ReadResult::FAILED;
}

bool not_a_folder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace

std::vector<std::string> default_program_folders() {
    std::string here = directory_of_executable();
    return {installed_folder(here), here + "/../dos", here + "/../web"};
}

BuiltFile read_built_file(const std::vector<std::string>& folders, const std::string& name) {
    BuiltFile file;
    for (const std::string& folder : folders) {
        file.path = folder + "/" + name;
        std::string error;
        file.result = read_file(file.path, file.bytes, error);
        if (file.result == ReadResult::READ) return file;
        // Stopping here keeps an unreadable file in an earlier folder from being silently replaced
        // by a copy in a later one.
        if (file.result == ReadResult::FAILED) {
            // If the folder is itself a plain file, open fails with ENOTDIR and not ENOENT, so the
            // search ends here with a message that names the folder.
            file.error = not_a_folder(folder)
                             ? "cannot read the built programs in '" + folder + "': it is not a folder"
                             : "cannot read '" + file.path + "': " + error;
            return file;
        }
        file.searched += (file.searched.empty() ? "" : ", ") + folder;
    }
    return file;
}

std::string recorded_digest(const std::string& name) {
    for (const Recorded* r = RECORDED; r->name; ++r)
        if (name == r->name) return r->digest;
    return "";
}

std::string recorded_page_policy() { return BUILT_PAGE_POLICY; }

}  // namespace invitation
