#include "platform/host/arguments.h"

#include <string>

#include "platform/services.h"

namespace host {
namespace {

int argument_count = 0;
char** arguments = nullptr;
std::string tail;

}  // namespace

void keep_arguments(int argc, char** argv) {
    argument_count = argc;
    arguments = argv;
    // DOS's view of the same line: the arguments joined by spaces, cut at
    // the 126 bytes a tail can hold, then CR.
    for (int i = 1; i < argc; ++i) {
        if (i > 1) tail += ' ';
        tail += argv[i];
    }
    if (tail.size() > 126) tail.resize(126);
    tail += '\r';
}

}  // namespace host

namespace platform {

const char* command_tail() { return host::tail.c_str(); }

const char* command_argument(int n) {
    return n >= 1 && n < host::argument_count ? host::arguments[n] : nullptr;
}

}  // namespace platform
