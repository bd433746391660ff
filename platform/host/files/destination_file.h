// byteloom's destination on the host: replaced whole where it is a regular
// file, written in place where it is a device, a pipe, standard output or a
// file whose directory refuses a new file or the rename over it.
#pragma once

namespace host {

// Set up before the program starts. A destination pipe whose reader has
// gone then ends the run quietly by SIGPIPE, as cat does (unless the shell
// had the program ignore SIGPIPE: then it is a write error, as is a
// file-size limit); a console whose reader has gone costs only the
// messages. The ending signals (ending_signals.h) take away what this run
// wrote of its destination and say "Interrupted", until the text is whole.
void guard_the_destination();

}  // namespace host
