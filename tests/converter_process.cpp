/*
 * Starts a child with its output and error on two pipes, reads both until they end or the deadline
 * passes, then reaps the child and records how it ended. The pipes are read together through poll,
 * because a child blocked on one full pipe would never finish the other. A pipe or fork that fails
 * leaves the result at its defaults, with exit_status -1.
 */
#include "tests/converter_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace {

// The monotonic clock keeps a change of the system time from moving a deadline.
double now_seconds() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// Between fork and exec only async-signal-safe calls: everything the child
// needs is prepared before.
[[noreturn]] void become(char* const* argv, const char* directory, int out, int err) {
    int in = open("/dev/null", O_RDONLY);
    // A setup step that fails ends the child with 127, the same status as a failed exec below.
    // dup2 leaves its copies without the close-on-exec flag, so descriptors 1 and 2 survive the
    // exec while the pipes' own descriptors close.
    if (in < 0 || chdir(directory) != 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 ||
        dup2(err, 2) < 0)
        _exit(127);
    execv(argv[0], argv);
    _exit(127);
}

// Reads both pipes to their ends; false when the deadline passes first.
bool drain(int out, int err, ProcessResult* result, double deadline) {
    pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    std::string* sinks[2] = {&result->out, &result->err};
    int open_pipes = 2;
    while (open_pipes > 0) {
        // Worked out anew each round, so output that keeps trickling in cannot extend the
        // deadline; less than a whole millisecond left counts as none.
        int left_ms = static_cast<int>((deadline - now_seconds()) * 1000);
        if (left_ms <= 0) return false;
        int ready = poll(fds, 2, left_ms);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            // Any event leads to a read, not just POLLIN: a hang-up without data has to reach the
            // read that returns 0.
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char chunk[4096];
            ssize_t n = read(fds[i].fd, chunk, sizeof chunk);
            if (n > 0) {
                sinks[i]->append(chunk, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                // poll skips negative descriptors, so the finished pipe no longer wakes the loop.
                fds[i].fd = -1;
                --open_pipes;
            }
        }
    }
    return true;
}

}  // namespace

ProcessResult run_process(const std::vector<std::string>& command, const std::string& directory,
                          int timeout_seconds) {
    ProcessResult result;
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0) return result;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return result;
    }
    pid_t pid = fork();
    if (pid == 0) become(argv.data(), directory.c_str(), out[1], err[1]);
    // The parent must give up its write ends before drain, or the pipes would never report their
    // end.
    close(out[1]);
    close(err[1]);
    if (pid > 0) {
        result.timed_out = !drain(out[0], err[0], &result, now_seconds() + timeout_seconds);
        // The kill comes before waitpid, which would otherwise wait for a child that may never
        // end.
        if (result.timed_out) kill(pid, SIGKILL);
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // A child ended by a signal keeps exit_status at -1.
        if (!result.timed_out && WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
    }
    close(out[0]);
    close(err[0]);
    return result;
}
