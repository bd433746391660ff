/*
 * Joins program name, subject and reason into one line before writing it to standard error.
 */
#include "platform/host/failure_reasons.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/host/write_all.h"

namespace host {

const char* program_name() { return program_invocation_short_name; }

void say_why(const char* name, const char* reason) {
    // Without a given reason, errno must still be the failed call's, so report before any other
    // call.
    std::string line = std::string(program_name()) + ": " + name + ": " +
                       (reason ? reason : std::strerror(errno)) + "\n";
    write_all(STDERR_FILENO, line.data(), line.size());
}

}  // namespace host
