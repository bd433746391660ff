/*
 * Runs an encoder as a child process that reads its input from a pipe. start() makes the pipe and
 * spawns the child, write() feeds it, and finish() closes the pipe and reports how the child
 * ended. start() and write() leave the reason for a failure in errno, while finish() gives it as
 * text.
 */
#include "organiser/video/encoder_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host/write_all.h"

extern char** environ;

namespace video {
namespace {

// The child starts as a program started from the shell would: no signal
// held, and none of the caller's ignored or caught ones. 0 or an errno.
int set_child_attributes(posix_spawnattr_t* attributes) {
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    // Ignored signals stay ignored across an exec, so SIGPIPE, which start() ignores, must be
    // reset for the child.
    for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&defaults, s);
    int error = posix_spawnattr_setflags(
        attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    if (error == 0) error = posix_spawnattr_setsigmask(attributes, &none);
    if (error == 0) error = posix_spawnattr_setsigdefault(attributes, &defaults);
    // Group 0 puts the child in a process group of its own, so a Ctrl-C at the terminal does not
    // reach it along with this process.
    if (error == 0) error = posix_spawnattr_setpgroup(attributes, 0);
    return error;
}

// Starts `args` with standard input `input`: 0 or an errno.
int spawn(std::vector<char*>& args, int input, pid_t* pid) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    int error = posix_spawn_file_actions_init(&actions);
    if (error != 0) return error;
    error = posix_spawnattr_init(&attributes);
    if (error == 0) {
        // The duplicate on standard input is not close-on-exec, so it outlives the exec while the
        // pipe's own descriptors close.
        error = posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
        if (error == 0) error = set_child_attributes(&attributes);
        if (error == 0) error = posix_spawnp(pid, args[0], &actions, &attributes, args.data(), environ);
        posix_spawnattr_destroy(&attributes);
    }
    posix_spawn_file_actions_destroy(&actions);
    return error;
}

}  // namespace

EncoderProcess::~EncoderProcess() {
    if (input_ >= 0) ::close(input_);
}

bool EncoderProcess::start(const std::vector<std::string>& argv) {
    // A child that stops reading must show as EPIPE, not end this process.
    signal(SIGPIPE, SIG_IGN);
    int ends[2];
    // If the child inherited the writing end, it would never see the end of its input. This
    // process closes its reading end after the spawn, since a write gives EPIPE only once no
    // reader is left.
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    std::vector<char*> args;
    // The pointers reach into argv's strings, which outlive the spawn. argv must not be empty, as
    // its first entry names the program.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int error = spawn(args, ends[0], &pid_);
    ::close(ends[0]);
    if (error != 0) {
        ::close(ends[1]);
        pid_ = 0;
        // errno is set after the close, which could have changed it.
        errno = error;
        return false;
    }
    input_ = ends[1];
    return true;
}

bool EncoderProcess::write(const void* bytes, size_t count) {
    int error = host::write_all(input_, bytes, count);
    if (error != 0) errno = error;
    return error == 0;
}

// The pipe is closed before the wait because an encoder reading to the end of its input would
// otherwise never finish, and both sides would wait for ever.
bool EncoderProcess::finish(std::string& error) {
    ::close(input_);
    // Keeps the destructor from closing the same descriptor number again.
    input_ = -1;
    siginfo_t info;
    std::memset(&info, 0, sizeof info);
    // WNOWAIT leaves the ended child unreaped, so its pid cannot pass to another process yet. A
    // wait interrupted by a signal is tried again.
    while (waitid(P_PID, pid_, &info, WEXITED | WNOWAIT) != 0) {
        if (errno != EINTR) {
            error = std::string("cannot wait for ffmpeg: ") + std::strerror(errno);
            return false;
        }
    }
    if (info.si_code == CLD_EXITED && info.si_status == 0) return true;
    if (info.si_code == CLD_EXITED)
        error = "ffmpeg failed with exit status " + std::to_string(info.si_status);
    else
        error = std::string("ffmpeg was ended by signal ") + strsignal(info.si_status);
    return false;
}

}  // namespace video
