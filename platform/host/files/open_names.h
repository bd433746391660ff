// The names the program's files were opened by, for the reasons it gives.
#pragma once

namespace host {

// False, with the reason said, when `fd` does not fit a 16-bit handle
// (never with ordinary limits); `fd` is then closed.
bool remember_name(int fd, const char* name);
const char* name_of(int fd);
void forget_name(int fd);

}  // namespace host
