/*
 * Spawns child processes with a chosen environment, descriptors and directory, then waits for
 * them, ends them or collects what they print. start_process does the launching for output_of and
 * run_process, which read through pipes and reap the child before returning. A caller of
 * start_process itself owns the pid and has to reap it once, through wait_for_exit or
 * stop_process. Deadlines are all measured on the monotonic clock.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>

extern char** environ;

namespace test_support {
namespace {

// The pointers borrow from `strings`, which must stay alive and unchanged while they are in use.
// The closing null is the end mark that argv and envp need.
std::vector<char*> c_strings(const std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (const std::string& s : strings) pointers.push_back(const_cast<char*>(s.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

// Cuts at the first '=', so "A=b=c" gives "A". Without an '=', find returns npos and the whole
// string is the name.
std::string name_of(const std::string& pair) { return pair.substr(0, pair.find('=')); }

// The test's environment without the names to unset or to set, then the
// settings.
std::vector<std::string> environment_for(const Launch& launch) {
    // Names being set are dropped from the inherited entries too, so the child doesn't get the old
    // and the new value of one name.
    std::vector<std::string> replaced = launch.unset_environment;
    for (const std::string& pair : launch.set_environment) replaced.push_back(name_of(pair));
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        std::string pair = *entry;
        if (std::find(replaced.begin(), replaced.end(), name_of(pair)) == replaced.end())
            environment.push_back(pair);
    }
    environment.insert(environment.end(), launch.set_environment.begin(),
                       launch.set_environment.end());
    return environment;
}

// Reads both pipes to their ends; false when the deadline passes first.
bool drain(int out, int err, ProcessResult* result, double deadline) {
    // Both pipes are polled together: a child blocked on a full error pipe would never finish its
    // output if the two were read in turn.
    pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    std::string* sinks[2] = {&result->out, &result->err};
    int open_pipes = 2;
    while (open_pipes > 0) {
        // Worked out afresh on each round, so interruptions and small reads don't extend the
        // deadline.
        int left_ms = static_cast<int>((deadline - monotonic_seconds()) * 1000);
        if (left_ms <= 0) return false;
        int ready = poll(fds, 2, left_ms);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            // Any event leads to a read, a hang-up without data as well, since only read returning
            // 0 shows the end of the pipe.
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char chunk[4096];
            ssize_t n = read(fds[i].fd, chunk, sizeof chunk);
            if (n > 0) {
                sinks[i]->append(chunk, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                // poll skips negative descriptors, so a finished pipe no longer wakes the loop.
                // The descriptor itself is still the caller's to close.
                fds[i].fd = -1;
                --open_pipes;
            }
        }
    }
    return true;
}

}  // namespace

pid_t start_process(const Launch& launch) {
    std::vector<char*> argv = c_strings(launch.argv);
    std::vector<std::string> environment = environment_for(launch);
    // Points into `environment`, which is a named local so that it outlives the spawn call.
    std::vector<char*> envp = c_strings(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (launch.input_from_null)
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (launch.stdout_fd >= 0)
        posix_spawn_file_actions_adddup2(&actions, launch.stdout_fd, STDOUT_FILENO);
    if (launch.stderr_fd >= 0)
        posix_spawn_file_actions_adddup2(&actions, launch.stderr_fd, STDERR_FILENO);
    if (!launch.directory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, launch.directory.c_str());
    // Every signal at its default and none blocked: a test run started with
    // SIGINT ignored (nohup, a script's background job) must not pass that
    // on to the programs whose signals are tested.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    // The two signal sets have no effect unless these flags ask for them.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    int error = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

int wait_for_exit(pid_t pid, double seconds) {
    if (pid <= 0) return -1;
    int status = -1;
    // WNOHANG makes waitpid return 0 while the child runs, so each check returns at once. A match
    // also reaps the child, and its pid must not be waited for or signalled after that.
    bool ended = eventually(seconds, [&] { return waitpid(pid, &status, WNOHANG) == pid; });
    return ended ? status : -1;
}

void stop_process(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    int status;
    // Waits without a limit, which SIGKILL keeps short. A child that had already ended is still
    // reaped here.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

std::string output_of(const std::vector<std::string>& argv) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return {};
    pid_t pid = start_process({argv, {}, {}, out[1], -1});
    // The parent's copy of the write end has to go before reading, or read would never see the end
    // of the output. After a failed start this leaves no writer, and the result is empty.
    close(out[1]);
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) text.append(buffer, n);
    close(out[0]);
    int status;
    while (pid > 0 && waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return text;
}

ProcessResult run_process(const std::vector<std::string>& command, const std::string& directory,
                          int timeout_seconds) {
    ProcessResult result;
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0) return result;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return result;
    }
    pid_t pid = start_process({command, {}, {}, out[1], err[1], directory, true});
    close(out[1]);
    close(err[1]);
    if (pid > 0) {
        // Output read before a timeout stays in `result`.
        result.timed_out = !drain(out[0], err[0], &result, monotonic_seconds() + timeout_seconds);
        if (result.timed_out) kill(pid, SIGKILL);
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // A child ended by a signal keeps exit_status at -1, while one that calls exit(3) gives 3.
        if (!result.timed_out && WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
    }
    close(out[0]);
    close(err[0]);
    return result;
}

void sleep_seconds(double seconds) {
    // Splits into whole seconds and nanoseconds: 1.5 becomes 1 and 500000000. An interrupted
    // nanosleep writes the remaining time back to `t`, so the loop sleeps only the rest.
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
