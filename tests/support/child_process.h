// Starting the real programs and tools from tests, and waiting for them.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace test_support {

struct Launch {
    std::vector<std::string> argv;               // argv[0] looked up in PATH
    std::vector<std::string> set_environment;    // "NAME=value"
    std::vector<std::string> unset_environment;  // "NAME"
    int stdout_fd = -1;  // -1: the test's own
    int stderr_fd = -1;
    std::string directory = {};  // empty: the test's own
    bool input_from_null = false;
};

// The child's pid, or -1 when it could not be started. A test that ctest
// ends at its timeout takes its children with it.
pid_t start_process(const Launch& launch);

// The child's wait status once it has ended within `seconds`, else -1.
int wait_for_exit(pid_t pid, double seconds);
// Ends a child that is still running (SIGKILL) and reaps it.
void stop_process(pid_t pid);

// Runs argv to its end and returns what it printed on standard output.
std::string output_of(const std::vector<std::string>& argv);

struct ProcessResult {
    int exit_status = -1;  // -1 when it did not exit by itself
    bool timed_out = false;
    std::string out;       // standard output
    std::string err;       // standard error
};

// Runs `command` (command[0] a path) to its end in `directory`, standard
// input /dev/null, collecting both outputs; killed after `timeout_seconds`.
ProcessResult run_process(const std::vector<std::string>& command, const std::string& directory,
                          int timeout_seconds = 30);

// Repeats `check` every 50 ms until it holds or `seconds` have passed.
template <typename Check>
bool eventually(double seconds, Check check);

void sleep_seconds(double seconds);
double monotonic_seconds();

template <typename Check>
bool eventually(double seconds, Check check) {
    double end = monotonic_seconds() + seconds;
    for (;;) {
        if (check()) return true;
        if (monotonic_seconds() > end) return false;
        sleep_seconds(0.05);
    }
}

}  // namespace test_support
