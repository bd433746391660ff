// byteloom's host command line: each argument is one name, spaces and all.
// As shell tools do, it takes --help and --version, `--` ends the options,
// and `-` names standard input as the source, standard output as the
// destination. The options are answered before the program starts; the
// names wait for command_line_names().
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host/command_line.h"
#include "platform/host/console.h"
#include "platform/host/failure_reasons.h"
#include "platform/host/files/destination_file.h"
#include "platform/host/files/same_file.h"
#include "platform/host/program_start.h"
#include "platform/host/standard_descriptors.h"
#include "platform/host/write_all.h"
#include "platform/services.h"

namespace host {
namespace {

enum class Asked { NAMES, HELP, VERSION, UNKNOWN_OPTION };

struct CommandLine {
    Asked asked = Asked::NAMES;
    const char* names[3] = {nullptr, nullptr, nullptr};  // a third is a usage fault
    int name_count = 0;
    const char* unknown_option = nullptr;
};

CommandLine line;

constexpr char VERSION_TEXT[] = "byteloom " BYTELOOM_VERSION "\n";
constexpr char HELP_TEXT[] =
    "Usage: byteloom [--] SOURCE DEST\n"
    "Writes the bytes of SOURCE into DEST as lines of assembler db directives.\n"
    "\n"
    "  SOURCE     the file to convert; - reads standard input\n"
    "  DEST       the text file to write; - writes standard output\n"
    "  --         every argument after it is a name\n"
    "  --help     show this help and exit\n"
    "  --version  show the name and version and exit\n"
    "\n"
    "Exit status: 0 when the whole source was converted, 1 on any failure.\n"
    "See byteloom(1) for the messages, the streams and the signals.\n";

bool is_option(const char* argument) {
    return argument[0] == '-' && argument[1] != '\0';
}

// The first option met decides; the names are taken all the same, so that
// a usage fault knows where the console goes.
CommandLine parse(int argc, char** argv) {
    CommandLine parsed;
    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (!options_ended && std::strcmp(argument, "--") == 0) {
            options_ended = true;
        } else if (!options_ended && is_option(argument)) {
            if (parsed.asked != Asked::NAMES) continue;
            if (std::strcmp(argument, "--help") == 0) {
                parsed.asked = Asked::HELP;
            } else if (std::strcmp(argument, "--version") == 0) {
                parsed.asked = Asked::VERSION;
            } else {
                parsed.asked = Asked::UNKNOWN_OPTION;
                parsed.unknown_option = argument;
            }
        } else if (parsed.name_count < 3) {
            parsed.names[parsed.name_count++] = argument;
        }
    }
    return parsed;
}

// A destination that is standard output, by `-` or as its file or pipe,
// gets the text alone: the console goes to standard error.
bool destination_is_standard_output() {
    if (line.name_count < 2) return false;
    const char* dest = line.names[1];
    if (is_standard_stream_name(dest)) return true;
    struct stat named, out;
    return ::stat(dest, &named) == 0 && ::fstat(STDOUT_FILENO, &out) == 0 &&
           (S_ISREG(out.st_mode) || S_ISFIFO(out.st_mode)) && same_identity(named, out);
}

// As cat does, a text that cannot be written says why and fails: standard
// output closed at start, a full disk.
int print_and_succeed(const char* text, size_t length) {
    int error = was_closed_at_start(STDOUT_FILENO) ? EBADF : write_all(STDOUT_FILENO, text, length);
    if (error == 0) return 0;
    errno = error;
    say_why("standard output");
    return 1;
}

}  // namespace

int prepare_program(int argc, char** argv) {
    line = parse(argc, argv);
    if (line.asked == Asked::HELP) return print_and_succeed(HELP_TEXT, sizeof HELP_TEXT - 1);
    if (line.asked == Asked::VERSION)
        return print_and_succeed(VERSION_TEXT, sizeof VERSION_TEXT - 1);
    send_console_to(destination_is_standard_output() ? STDERR_FILENO : STDOUT_FILENO);
    guard_the_destination();
    return -1;
}

bool is_standard_stream_name(const char* name) { return std::strcmp(name, "-") == 0; }

}  // namespace host

namespace platform {

// Called once the banner is out. Without exactly two names the program
// shows its usage text; the line before it says what was wrong, when it was
// more than a missing name.
bool command_line_names(const char** first, const char** second) {
    using host::line;
    if (line.asked == host::Asked::UNKNOWN_OPTION) {
        host::say_why(line.unknown_option, "Unknown option");
        return false;
    }
    if (line.name_count == 3) {
        host::say_why(line.names[2], "Extra operand");
        return false;
    }
    if (line.name_count < 2) return false;
    *first = line.names[0];
    *second = line.names[1];
    return true;
}

}  // namespace platform
