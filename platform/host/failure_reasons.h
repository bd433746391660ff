// Why a service failed, in the system's words, on standard error: the
// program's own messages say only what failed.
#pragma once

namespace host {

// The program's name as it was started, for every line it prints about
// itself.
const char* program_name();

// One line on standard error, "program: name: reason": the reason is the
// system's for the last failed call, or `reason` when given.
void say_why(const char* name, const char* reason = nullptr);

}  // namespace host
