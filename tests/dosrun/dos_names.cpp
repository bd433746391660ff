#include "tests/dosrun/dos_names.h"

#include <dirent.h>
#include <strings.h>

#include <cctype>
#include <cstring>
#include <vector>

namespace dosrun {
namespace {

// One component cut to 8.3 and upper-cased, as DOS stores it; empty if it
// cannot be a DOS name.
std::string dos_component(const std::string& part) {
    if (part.find_first_of("*?<>|\"") != std::string::npos) return "";
    // Without a dot `dot` is npos, and the substr below then takes the whole part as base name.
    size_t dot = part.find('.');
    std::string base = part.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : part.substr(dot + 1);
    // Refuses names that start with a dot or hold a second one. "." and ".." are handled by
    // resolve() before it gets here.
    if (base.empty() || ext.find('.') != std::string::npos) return "";
    // Overlong parts are cut, not refused: "longfilename.text" becomes LONGFILE.TEX. A bare
    // trailing dot is dropped, so "NAME." gives NAME.
    std::string name = base.substr(0, 8);
    if (!ext.empty()) name += "." + ext.substr(0, 3);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// The entry of `dir` that matches `name` without regard to case, if any.
std::string host_entry(const std::string& dir, const std::string& name) {
    // Stays empty when nothing matches or the directory cannot be opened. If several entries
    // differ only in case, the first one readdir returns is taken.
    std::string found;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            if (::strcasecmp(e->d_name, name.c_str()) == 0) {
                found = e->d_name;
                break;
            }
        }
        ::closedir(d);
    }
    return found;
}

}  // namespace

DosPath DosNames::resolve(const std::string& dos_name) const {
    DosPath path;
    std::string name = dos_name;
    if (name.size() >= 2 && name[1] == ':') {
        // Only drive C: exists; another letter leaves path.valid false.
        if (std::toupper(static_cast<unsigned char>(name[0])) != 'C') return path;
        name = name.substr(2);
    }
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("\\/", start);
        if (end == std::string::npos) end = name.size();
        std::string part = name.substr(start, end - start);
        start = end + 1;
        // Empty parts come from a leading, doubled or trailing separator, so "\DIR\\A.TXT" and
        // "DIR\A.TXT" give the same result.
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // At the root ".." has no effect: "..\A.TXT" is C:\A.TXT.
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        std::string component = dos_component(part);
        if (component.empty()) return path;
        parts.push_back(component);
    }
    // The root directory itself is not a valid result, as callers want a file name.
    if (parts.empty()) return path;

    path.valid = true;
    path.canonical = "C:";
    path.host = root_;
    bool on_host = true;  // every component so far exists on the host
    for (const std::string& part : parts) {
        path.canonical += "\\" + part;
        // After the first component missing on the host, lookups end and the DOS spelling is used.
        // With a host directory "data" and no such file in it, "Data\new.txt" gives
        // C:\DATA\NEW.TXT and host path root/data/NEW.TXT.
        std::string entry = on_host ? host_entry(path.host, part) : "";
        on_host = !entry.empty();
        path.host += "/" + (on_host ? entry : part);
    }
    return path;
}

}  // namespace dosrun
