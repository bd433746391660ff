// Where the console messages go: standard output, or standard error when
// the text itself goes to standard output.
#pragma once

namespace host {

// Decided once, before the program prints anything.
void send_console_to(int fd);
int console_descriptor();

}  // namespace host
