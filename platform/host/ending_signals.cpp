#include "platform/host/ending_signals.h"

#include <signal.h>

#include <cerrno>
#include <cstring>

namespace host {
namespace {

// Besides those a user sends, the signals whose default is to end the
// program that timers, limits and other programs send.
constexpr int ENDING_SIGNALS[] = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGUSR1,
                                  SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU};
constexpr int MOST_CLEANUPS = 4;

void (*cleanups[MOST_CLEANUPS])();
volatile sig_atomic_t cleanup_count = 0;

sigset_t ending_set() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : ENDING_SIGNALS) sigaddset(&set, s);
    return set;
}

// With every ending signal held: one cleanup pass, then the default action.
void on_signal(int signal) {
    int saved_errno = errno;
    for (int i = 0; i < cleanup_count; ++i) cleanups[i]();
    ::signal(signal, SIG_DFL);
    ::raise(signal);  // delivered once the handler returns and unblocks it
    errno = saved_errno;
}

}  // namespace

void install_unless_ignored(int signal, void (*handler)(int)) {
    struct sigaction previous;
    if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) return;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    action.sa_mask = ending_set();
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

void on_ending_signal(void (*cleanup)()) {
    EndingSignalsHeld held;
    if (cleanup_count == MOST_CLEANUPS) return;
    cleanups[cleanup_count] = cleanup;
    cleanup_count = cleanup_count + 1;
    if (cleanup_count == 1)
        for (int s : ENDING_SIGNALS) install_unless_ignored(s, on_signal);
}

void ignore_ending_signals() {
    EndingSignalsHeld held;
    for (int s : ENDING_SIGNALS) ::signal(s, SIG_IGN);
}

int pending_ending_signal() {
    sigset_t waiting;
    if (sigpending(&waiting) != 0) return 0;
    for (int s : ENDING_SIGNALS)
        if (sigismember(&waiting, s)) return s;
    return 0;
}

EndingSignalsHeld::EndingSignalsHeld() {
    sigset_t ending = ending_set();
    pthread_sigmask(SIG_BLOCK, &ending, &previous_);
}

EndingSignalsHeld::~EndingSignalsHeld() {
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace host
