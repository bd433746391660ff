/*
 * Runs other programs for the tests in two ways: a fork that hands back the pid, to be waited for
 * with a limit or killed, and a run that collects output and returns once the child is reaped.
 * Pipes are close-on-exec, so a child keeps just the copies dup2 puts on its standard descriptors.
 * The parent closes its write ends, or end of file would not arrive.
 */
#include "tests/child_process.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace test_support {
namespace {

// Between fork and exec only async-signal-safe calls: everything the child
// needs is prepared before.
[[noreturn]] void become(char* const* argv, const char* directory, int out, int err) {
    int in = open("/dev/null", O_RDONLY);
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
        // Recomputed on each round, so interrupted polls do not stretch the deadline. Truncation
        // ends it slightly early: 0.0005 s left becomes 0 ms and counts as passed.
        int left_ms = static_cast<int>((deadline - monotonic_seconds()) * 1000);
        if (left_ms <= 0) return false;
        int ready = poll(fds, 2, left_ms);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char chunk[4096];
            ssize_t n = read(fds[i].fd, chunk, sizeof chunk);
            if (n > 0) {
                sinks[i]->append(chunk, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                // poll skips a negative descriptor. The caller still holds the real number and
                // closes it.
                fds[i].fd = -1;
                --open_pipes;
            }
        }
    }
    return true;
}

}  // namespace

pid_t start_process(const Launch& launch) {
    std::vector<char*> argv;
    for (const std::string& a : launch.argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid != 0) return pid;
    // A test killed at its timeout takes its X server and program with it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    for (const std::string& name : launch.unset_environment) unsetenv(name.c_str());
    // putenv keeps the pointer itself; the string lives in the child's copy of launch until exec.
    // Setting after unsetting lets a name in both lists end up set.
    for (const std::string& pair : launch.set_environment) putenv(const_cast<char*>(pair.c_str()));
    if (launch.stdout_fd >= 0) dup2(launch.stdout_fd, STDOUT_FILENO);
    if (launch.stderr_fd >= 0) dup2(launch.stderr_fd, STDERR_FILENO);
    execvp(argv[0], argv.data());
    _exit(127);
}

// Gives the raw wait status, so exit code 3 comes back as 768. With -1 for a timeout the child is
// still running and not reaped.
int wait_for_exit(pid_t pid, double seconds) {
    int status = -1;
    bool ended = eventually(seconds, [&] { return waitpid(pid, &status, WNOHANG) == pid; });
    return ended ? status : -1;
}

void stop_process(pid_t pid) {
    // A failed fork gives -1, and kill would take that as every process it may signal.
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

std::string output_of(const std::vector<std::string>& argv) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return {};
    Launch launch{argv, {}, {}, out[1], -1};
    pid_t pid = start_process(launch);
    close(out[1]);
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) text.append(buffer, n);
    close(out[0]);
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return text;
}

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
    close(out[1]);
    close(err[1]);
    if (pid > 0) {
        result.timed_out = !drain(out[0], err[0], &result, monotonic_seconds() + timeout_seconds);
        // Must precede the wait below, which has no limit of its own. Output read before the
        // timeout stays in the result.
        if (result.timed_out) kill(pid, SIGKILL);
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // A child ended by a signal leaves exit_status at its initial value.
        if (!result.timed_out && WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
    }
    close(out[0]);
    close(err[0]);
    return result;
}

void sleep_seconds(double seconds) {
    // Splits 1.25 into 1 s and 250,000,000 ns. An interrupted nanosleep writes the remainder back
    // into t, so the loop sleeps only what is left.
    timespec t{static_cast<time_t>(seconds), static_cast<long>((seconds - static_cast<time_t>(seconds)) * 1e9)};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

double monotonic_seconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

}  // namespace test_support
