#include "organiser/invitation/load_invitation.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace invitation {
namespace {

bool read_whole_file(const std::string& path, std::string& bytes, int& error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = errno;
        return false;
    }
    char block[4096];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, f)) > 0) bytes.append(block, got);
    error = std::ferror(f) ? errno : 0;
    std::fclose(f);
    return error == 0;
}

}  // namespace

bool load_invitation(const char* program, const std::string& path, Invitation& invitation) {
    std::string bytes;
    int error = 0;
    if (!read_whole_file(path, bytes, error)) {
        std::fprintf(stderr, "%s: cannot read '%s': %s\n", program, path.c_str(),
                     std::strerror(error));
        return false;
    }
    invitation = read_invitation(bytes);
    std::fputs(fault_lines(path, invitation).c_str(), stderr);
    return invitation.faults.empty();
}

}  // namespace invitation
