// What ends a run from outside. SIGPIPE and SIGXFSZ would kill the program
// in the middle of a write; ignored, they make the write fail, which the
// program reports. SIGINT and SIGTERM take away the destination this run
// emptied or created, so that no cut text is left, say so on the console,
// and end the program by the same signal, as the shell expects (status 130
// or 143), the way gzip and similar tools do.
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host/host.h"

namespace host {
namespace {

constexpr char INTERRUPTED[] = "\r\nInterrupted\r\n";
constexpr int ENDING_SIGNALS[] = {SIGINT, SIGTERM};

// Read by the handler: set only while the signals are blocked.
volatile sig_atomic_t claimed = 0;
int claimed_fd = -1;
char claimed_path[PATH_MAX];
dev_t claimed_device;
ino_t claimed_inode;

// Only async-signal-safe calls. The path is taken away only while it
// still names the file this run wrote.
void on_interrupt(int signal) {
    struct stat now;
    if (claimed && ::lstat(claimed_path, &now) == 0 && now.st_dev == claimed_device &&
        now.st_ino == claimed_inode)
        ::unlink(claimed_path);
    ssize_t ignored = ::write(console_descriptor(), INTERRUPTED, sizeof INTERRUPTED - 1);
    (void)ignored;
    ::signal(signal, SIG_DFL);
    ::raise(signal);  // delivered as the handler returns
}

// A signal the shell had the program ignore stays ignored.
void install(int signal) {
    struct sigaction previous;
    if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) return;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    for (int s : ENDING_SIGNALS) sigaddset(&action.sa_mask, s);
    sigaction(signal, &action, nullptr);
}

// The claim changes only while no interrupt can look at it.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t ending;
        sigemptyset(&ending);
        for (int s : ENDING_SIGNALS) sigaddset(&ending, s);
        sigprocmask(SIG_BLOCK, &ending, &previous_);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

private:
    sigset_t previous_;
};

}  // namespace

void guard_the_run() {
    static bool guarded = false;
    if (guarded) return;
    guarded = true;
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGXFSZ, SIG_IGN);
    for (int s : ENDING_SIGNALS) install(s);
}

bool empty_and_claim(int fd, const char* name) {
    SignalsHeld held;
    struct stat info;
    // A file already empty is left as it is: emptying it again would have
    // some file systems write the whole text out at the close.
    if (::fstat(fd, &info) != 0 || (info.st_size != 0 && ::ftruncate(fd, 0) != 0)) return false;
    if (::realpath(name, claimed_path) == nullptr) return true;  // nothing to take away by
    claimed_fd = fd;
    claimed_device = info.st_dev;
    claimed_inode = info.st_ino;
    claimed = 1;
    return true;
}

void release_destination(int fd) {
    SignalsHeld held;
    if (claimed_fd == fd) claimed = 0;
}

}  // namespace host
