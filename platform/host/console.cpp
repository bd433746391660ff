// Console and process services over standard output (or standard error)
// and exit(). Every text goes out when it is printed, as DOS prints it.
#include "platform/host/console.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/host/write_all.h"
#include "platform/services.h"

namespace host {
namespace {

int console = STDOUT_FILENO;

// A console that cannot take the text loses it; the run goes on.
void put(const char* bytes, size_t count) { write_all(console, bytes, count); }

}  // namespace

void send_console_to(int fd) { console = fd; }

int console_descriptor() { return console; }

}  // namespace host

namespace platform {

void display_output(char c) { host::put(&c, 1); }

void display_string(const char* dollar_text) {
    host::put(dollar_text, static_cast<size_t>(std::strchr(dollar_text, '$') - dollar_text));
}

// exit() runs the cleanups the other parts set up.
void terminate(uint8_t return_code) { std::exit(return_code); }

}  // namespace platform
