// Whether two names or descriptors reach one file, the one test every part
// of the host uses.
#pragma once

#include <sys/stat.h>

namespace host {

// What a destination that holds the source is told by, on standard error.
constexpr char SAME_AS_SOURCE[] = "Same file as the source";

// The same device and inode. Both count: two file systems may each number
// a file 2.
bool same_identity(const struct stat& a, const struct stat& b);

// Whether the regular file open as `dest` is the one open as `source`. On
// an overlay file system one file shows under two device numbers (the
// merged view and its upper layer), so there a destination holding the
// source's bytes counts as the source, as on DOS: an identical copy is
// refused too. Neither descriptor's position moves.
bool holds_source(int dest, int source);

}  // namespace host
