// A regular file replaced whole, as install, editors and compilers replace
// files: the text goes into a new file in the same directory, which takes
// the old name only once it is complete. Until then, and for good when the
// run fails or is interrupted, the name holds what it held before.
#pragma once

#include <sys/stat.h>

#include <string>

namespace host {

// The file a name stands for: symbolic links followed to the file they
// point at, which need not exist yet. The name itself when a link cannot be
// read.
std::string file_behind_links(const char* name);

// Creates the new file for `target` (from file_behind_links()) with the
// permission bits of `existing`, and its owner and group where the system
// lets this user set them, or those of a new file when `existing` is null.
// The open descriptor, or -1 with errno (EPERM where the directory is
// sticky and would refuse the rename).
int begin_replacement(const std::string& target, const struct stat* existing);
// Renames the new file over the target, once it is written and closed.
// False, with errno, when it cannot be.
bool commit_replacement();
// Removes the new file. Async-signal-safe.
void discard_replacement();

// Read once at start-up, before any thread: the mode a new file gets.
void note_file_creation_mask();

}  // namespace host
