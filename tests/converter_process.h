// Runs a program as a child process in a chosen directory and collects
// what it prints and how it ended, within a time bound.
#pragma once

#include <string>
#include <vector>

struct ProcessResult {
    int exit_status = -1;  // -1 when it did not exit by itself
    bool timed_out = false;
    std::string out;       // standard output
    std::string err;       // standard error
};

// `command[0]` is the program's path; standard input is /dev/null.
ProcessResult run_process(const std::vector<std::string>& command, const std::string& directory,
                          int timeout_seconds = 30);
