// The folder and the name in it that a path leads to, for work relative to
// the folder's descriptor: no path grows longer than the one given, and a
// symbolic link is followed from the folder it lies in.
#pragma once

#include <limits.h>

namespace host {

struct FolderEntry {
    int folder = -1;  // O_PATH descriptor of the folder, owned
    char name[NAME_MAX + 1] = {};
    // The name is a link of the kernel's own (/proc/self/fd/N, and so
    // /dev/stdout), which stands for an open file rather than a path.
    bool stands_for_open_file = false;
};

// Follows symbolic links at the end of `path` to the entry they lead to,
// which need not exist yet; links inside proc are left as they are. False
// with errno (ELOOP after 40 links, EISDIR for a path that ends in a slash).
bool reach_entry(const char* path, FolderEntry* entry);
void close_entry(FolderEntry* entry);

}  // namespace host
