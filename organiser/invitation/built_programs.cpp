#include "organiser/invitation/built_programs.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "built_digests.h"

namespace invitation {
namespace {

struct Recorded {
    const char* name;
    const char* digest;
};
const Recorded RECORDED[] = {BUILT_DIGESTS{nullptr, nullptr}};

std::string directory_of_executable() {
    std::string path(4096, '\0');
    ssize_t n = readlink("/proc/self/exe", &path[0], path.size());
    if (n <= 0) return ".";
    path.resize(static_cast<size_t>(n));
    return path.substr(0, path.rfind('/'));
}

std::string installed_folder(const std::string& here) {
    std::string installed = INSTALLED_PROGRAMS_DIR;
    return installed[0] == '/' ? installed : here + "/" + installed;
}

bool read_file(const std::string& path, std::string& bytes, int& error) {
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
    return true;
}

}  // namespace

std::vector<std::string> default_program_folders() {
    std::string here = directory_of_executable();
    return {installed_folder(here), here + "/../dos", here + "/../web"};
}

ReadResult read_built_file(const std::vector<std::string>& folders, const std::string& name,
                           std::string& bytes, std::string& path, std::string& detail) {
    detail.clear();
    for (const std::string& folder : folders) {
        path = folder + "/" + name;
        int error = 0;
        if (!read_file(path, bytes, error)) {
            if (error != ENOENT) {
                detail = "cannot read '" + path + "': " + std::strerror(error);
                return ReadResult::FAILED;
            }
            detail += (detail.empty() ? "" : ", ") + folder;
            continue;
        }
        if (error == 0) return ReadResult::READ;
        detail = "cannot read '" + path + "': " + std::strerror(error);
        return ReadResult::FAILED;
    }
    return ReadResult::NOT_FOUND;
}

std::string recorded_digest(const std::string& name) {
    for (const Recorded* r = RECORDED; r->name; ++r)
        if (name == r->name) return r->digest;
    return "";
}

std::string recorded_page_policy() { return BUILT_PAGE_POLICY; }

}  // namespace invitation
