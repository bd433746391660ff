/*
 * Maps a descriptor to a name, from remember_name until forget_name.
 */
#include "platform/host/files/open_names.h"

#include <unistd.h>

#include <map>
#include <string>

#include "platform/host/failure_reasons.h"

namespace host {
namespace {

std::map<int, std::string> names;

}  // namespace

bool remember_name(int fd, const char* name) {
    if (fd > 0xFFFF) {
        ::close(fd);
        say_why(name, "Too many open files");
        return false;
    }
    // Overwrites an older entry, so a reused descriptor number does not keep its former file's
    // name.
    names[fd] = name;
    return true;
}

const char* name_of(int fd) {
    auto it = names.find(fd);
    // The pointer leads into the table: valid until that descriptor is forgotten or remembered
    // anew.
    return it == names.end() ? "?" : it->second.c_str();
}

void forget_name(int fd) { names.erase(fd); }

}  // namespace host
