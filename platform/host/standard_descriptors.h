// Descriptors 0, 1 and 2 as the program found them. One that was closed
// would otherwise be the number the next file opened gets, and a message
// meant for standard error would land in that file.
#pragma once

namespace host {

// Opens /dev/null on each of 0, 1 and 2 that is closed, as coreutils does.
// Called first thing in main().
void fill_closed_standard_descriptors();
// Whether `fd` (0, 1 or 2) was closed when the program started.
bool was_closed_at_start(int fd);

}  // namespace host
