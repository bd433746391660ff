// Console and process services over standard output (or standard error)
// and exit(). Every text goes out when it is printed, as DOS prints it.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/host/host.h"
#include "platform/services.h"

namespace host {
namespace {

int console = STDOUT_FILENO;
bool usage_asked_for = false;

// A console that cannot take the text loses it; the run goes on.
void put(const char* bytes, size_t count) {
    guard_the_run();
    while (count > 0) {
        ssize_t n = ::write(console, bytes, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes += n;
        count -= static_cast<size_t>(n);
    }
}

}  // namespace

void move_console_to_standard_error() { console = STDERR_FILENO; }

int console_descriptor() { return console; }

void usage_ends_in_success() { usage_asked_for = true; }

}  // namespace host

namespace platform {

void display_output(char c) { host::put(&c, 1); }

void display_string(const char* dollar_text) {
    host::put(dollar_text, static_cast<size_t>(std::strchr(dollar_text, '$') - dollar_text));
}

// exit() runs the cleanups the video backend set up. The program ends a
// run that shows its usage text as a failure; --help asked for that text.
void terminate(uint8_t return_code) { std::exit(host::usage_asked_for ? 0 : return_code); }

}  // namespace platform
