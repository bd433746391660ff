#include "tests/child_process.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace test_support {

pid_t start_process(const Launch& launch) {
    std::vector<char*> argv;
    for (const std::string& a : launch.argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid != 0) return pid;
    // A test killed at its timeout takes its X server and program with it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    for (const std::string& name : launch.unset_environment) unsetenv(name.c_str());
    for (const std::string& pair : launch.set_environment) putenv(const_cast<char*>(pair.c_str()));
    if (launch.stdout_fd >= 0) dup2(launch.stdout_fd, STDOUT_FILENO);
    if (launch.stderr_fd >= 0) dup2(launch.stderr_fd, STDERR_FILENO);
    execvp(argv[0], argv.data());
    _exit(127);
}

int wait_for_exit(pid_t pid, double seconds) {
    int status = -1;
    bool ended = eventually(seconds, [&] { return waitpid(pid, &status, WNOHANG) == pid; });
    return ended ? status : -1;
}

void stop_process(pid_t pid) {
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

void sleep_seconds(double seconds) {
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
