// Why a service failed, in the system's words, on standard error: the
// program's own messages say only what failed.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/host/host.h"

namespace host {

void say_why(const char* name, const char* reason) {
    std::string line = std::string(program_name()) + ": " + name + ": " +
                       (reason ? reason : std::strerror(errno)) + "\n";
    ssize_t ignored = ::write(STDERR_FILENO, line.data(), line.size());
    (void)ignored;
}

}  // namespace host
