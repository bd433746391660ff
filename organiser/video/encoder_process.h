// The encoding program as a child process fed on a pipe: found in PATH,
// with standard input the pipe and the other two the caller's, in a
// process group of its own so that the terminal's Ctrl-C reaches only the
// caller, which ends it. Its status is read without reaping it: a
// ScratchFile watching it reaps it, so that a signal's cleanup can never
// kill a process that took over its number.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace video {

class EncoderProcess {
public:
    EncoderProcess() = default;
    ~EncoderProcess();
    EncoderProcess(const EncoderProcess&) = delete;
    EncoderProcess& operator=(const EncoderProcess&) = delete;

    // False with errno (ENOENT: argv[0] is not in PATH).
    bool start(const std::vector<std::string>& argv);
    pid_t pid() const { return pid_; }

    // False with errno; EPIPE when the child has stopped reading.
    bool write(const void* bytes, size_t count);

    // Ends its input and waits for it to exit: true when it exited with
    // status 0; else `error` says how it ended.
    bool finish(std::string& error);

private:
    pid_t pid_ = 0;
    int input_ = -1;
};

}  // namespace video
