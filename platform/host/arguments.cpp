// The host's command line: each argument is one name, spaces and all.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/host/host.h"
#include "platform/services.h"

namespace host {
namespace {

int argument_count = 0;
char** arguments = nullptr;
const char* name_of_program = "";

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A destination that is standard output's file or pipe gets the text
// alone: the console moves before the banner would go into it.
bool second_names_standard_output() {
    struct stat named, out;
    return argument_count > 2 && ::stat(arguments[2], &named) == 0 &&
           ::fstat(STDOUT_FILENO, &out) == 0 && (S_ISREG(out.st_mode) || S_ISFIFO(out.st_mode)) &&
           same_file(named, out);
}

}  // namespace

void keep_arguments(int argc, char** argv) {
    argument_count = argc;
    arguments = argv;
    if (argc > 0) {
        const char* slash = std::strrchr(argv[0], '/');
        name_of_program = slash ? slash + 1 : argv[0];
    }
    if (second_names_standard_output()) move_console_to_standard_error();
}

const char* program_name() { return name_of_program; }

}  // namespace host

namespace platform {

bool command_line_names(const char** first, const char** second) {
    if (host::argument_count < 3) return false;
    *first = host::arguments[1];
    *second = host::arguments[2];
    return true;
}

}  // namespace platform
