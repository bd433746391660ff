// Console and process services over standard output and exit().
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/services.h"

namespace platform {

void display_output(char c) { std::fputc(static_cast<unsigned char>(c), stdout); }

void display_string(const char* dollar_text) {
    const char* end = std::strchr(dollar_text, '$');
    std::fwrite(dollar_text, 1, end - dollar_text, stdout);
}

// exit() flushes the console and runs the cleanups the video backend set up.
void terminate(uint8_t return_code) { std::exit(return_code); }

}  // namespace platform
