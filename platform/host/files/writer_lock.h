// One run at a time writes a file that is written where it stands (in
// place, or standard output appended to).
#pragma once

namespace host {

// Holds `fd` (open for writing) against other runs of the program until it
// is closed. The lock is an open file description lock, which flock(1) and
// the other wrappers' flock(2) locks neither take nor wait for: a wrapper
// holding the file never keeps the run waiting. A run that must wait for
// another says so once on standard error, naming the file by `name`.
// False with errno.
bool hold_against_other_runs(int fd, const char* name);

}  // namespace host
