/*
 * Reads an invitation from a file or standard input and reports its faults on standard error.
 * load_invitation opens the descriptor, read_bounded fills a string from it, and read_invitation
 * parses the bytes only if they fit FILE_LIMIT. The result is true only when no fault was listed,
 * though the invitation is assigned even with faults.
 */
#include "organiser/invitation/load_invitation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace invitation {
namespace {

bool is_standard_input(const std::string& path) { return path == "-"; }

// Up to FILE_LIMIT + 1 bytes of `fd`; false with errno set on a failure.
bool read_bounded(int fd, std::string& bytes) {
    char block[4096];
    // At exactly FILE_LIMIT bytes the loop reads once more, since only a further byte tells a file
    // too large from one that just fits.
    while (bytes.size() <= FILE_LIMIT) {
        ssize_t got = ::read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        bytes.append(block, static_cast<size_t>(got));
    }
    return true;
}

// The size to report of a file too large: the whole file's when it is a
// plain file, else what was read.
void report_too_large(const std::string& path, int fd) {
    struct stat st;
    bool plain = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    Fault fault{0, 0, plain ? size_fault(static_cast<uint64_t>(st.st_size), true)
                            : size_fault(FILE_LIMIT + 1, false)};
    std::fprintf(stderr, "%s\n", fault_report(shown_name(path), fault).c_str());
}

}  // namespace

std::string shown_name(const std::string& path) {
    return is_standard_input(path) ? "(standard input)" : path;
}

bool load_invitation(const char* program, const std::string& path, Invitation& invitation) {
    int fd = is_standard_input(path) ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::string bytes;
    bool read = fd >= 0 && read_bounded(fd, bytes);
    // Kept now, because the close below can change errno before strerror needs it.
    int error = errno;
    // Comes before the close, as the report calls fstat on the descriptor.
    if (read && bytes.size() > FILE_LIMIT) report_too_large(path, fd);
    // Skips both standard input, which was not opened here, and the -1 of a failed open.
    if (fd > STDIN_FILENO) ::close(fd);
    if (!read) {
        std::fprintf(stderr, "%s: cannot read '%s': %s\n", program, shown_name(path).c_str(),
                     std::strerror(error));
        return false;
    }
    if (bytes.size() > FILE_LIMIT) return false;
    invitation = read_invitation(bytes);
    std::string listing = fault_listing(shown_name(path), invitation.faults);
    std::fwrite(listing.data(), 1, listing.size(), stderr);
    return invitation.faults.empty();
}

}  // namespace invitation
