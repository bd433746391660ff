// The host's command line: each argument is one name, spaces and all.
// As shell tools do, it takes --help and --version, `--` ends the options,
// and `-` names standard input as the source, standard output as the
// destination.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/host/host.h"
#include "platform/services.h"

namespace host {
namespace {

enum class Asked { NAMES, HELP, VERSION, UNKNOWN_OPTION };

struct CommandLine {
    Asked asked = Asked::NAMES;
    const char* names[2] = {nullptr, nullptr};
    int name_count = 0;
    const char* unknown_option = nullptr;
};

CommandLine line;
const char* name_of_program = "";

bool is_option(const char* argument) {
    return argument[0] == '-' && argument[1] != '\0';
}

// The first option met decides; names beyond the second are ignored, as
// DOS ignores a third name.
CommandLine parse(int argc, char** argv) {
    CommandLine parsed;
    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (!options_ended && std::strcmp(argument, "--") == 0) {
            options_ended = true;
        } else if (!options_ended && is_option(argument)) {
            if (std::strcmp(argument, "--help") == 0)
                parsed.asked = Asked::HELP;
            else if (std::strcmp(argument, "--version") == 0)
                parsed.asked = Asked::VERSION;
            else {
                parsed.asked = Asked::UNKNOWN_OPTION;
                parsed.unknown_option = argument;
            }
            return parsed;
        } else if (parsed.name_count < 2) {
            parsed.names[parsed.name_count++] = argument;
        }
    }
    return parsed;
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A destination that is standard output, by `-` or as its file or pipe,
// gets the text alone: the console moves before the banner would go into it.
bool destination_is_standard_output() {
    if (line.asked != Asked::NAMES || line.name_count < 2) return false;
    if (names_standard_stream(line.names[1])) return true;
    struct stat named, out;
    return ::stat(line.names[1], &named) == 0 && ::fstat(STDOUT_FILENO, &out) == 0 &&
           (S_ISREG(out.st_mode) || S_ISFIFO(out.st_mode)) && same_file(named, out);
}

}  // namespace

void keep_arguments(int argc, char** argv) {
    if (argc > 0) {
        const char* slash = std::strrchr(argv[0], '/');
        name_of_program = slash ? slash + 1 : argv[0];
    }
    line = parse(argc, argv);
    if (destination_is_standard_output()) move_console_to_standard_error();
}

const char* program_name() { return name_of_program; }

bool names_standard_stream(const char* name) { return std::strcmp(name, "-") == 0; }

}  // namespace host

namespace platform {

// Called once the banner is out, which holds the name and version. Without
// two names the program shows its usage text: the help asked for, or after
// the one line that names an unknown option.
bool command_line_names(const char** first, const char** second) {
    switch (host::line.asked) {
    case host::Asked::VERSION:
        terminate(0);
    case host::Asked::HELP:
        host::usage_ends_in_success();
        return false;
    case host::Asked::UNKNOWN_OPTION:
        host::say_why(host::line.unknown_option, "Unknown option");
        return false;
    case host::Asked::NAMES:
        break;
    }
    if (host::line.name_count < 2) return false;
    *first = host::line.names[0];
    *second = host::line.names[1];
    return true;
}

}  // namespace platform
