#include "organiser/invitation/built_programs.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace invitation {
namespace {

std::string directory_of_executable() {
    std::string path(4096, '\0');
    ssize_t n = readlink("/proc/self/exe", &path[0], path.size());
    if (n <= 0) return ".";
    path.resize(static_cast<size_t>(n));
    return path.substr(0, path.rfind('/'));
}

std::vector<std::string> built_directories() {
    std::string here = directory_of_executable();
    return {here + "/" INSTALLED_PROGRAMS_DIR, here + "/../dos", here + "/../web"};
}

}  // namespace

ReadResult read_built_file(const std::string& name, std::string& bytes, std::string& detail) {
    detail.clear();
    for (const std::string& dir : built_directories()) {
        std::string path = dir + "/" + name;
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) {
            detail += (detail.empty() ? "" : ", ") + dir;
            continue;
        }
        char block[4096];
        size_t got;
        while ((got = std::fread(block, 1, sizeof block, f)) > 0) bytes.append(block, got);
        bool failed = std::ferror(f);
        std::fclose(f);
        if (!failed) return ReadResult::READ;
        detail = "cannot read '" + path + "': " + std::strerror(errno);
        return ReadResult::FAILED;
    }
    return ReadResult::NOT_FOUND;
}

}  // namespace invitation
