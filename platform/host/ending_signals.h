// The signals that end a program from outside (SIGINT, SIGTERM, SIGHUP,
// SIGQUIT, and SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF and SIGXCPU,
// which timers and limits send), for every host program: each runs its
// cleanups and then ends by the signal it got, so that the shell sees the
// usual status (130, 143, 129, 131, ...).
#pragma once

#include <signal.h>

namespace host {

// Adds `cleanup` to what an ending signal runs, in the order added; it may
// call only async-signal-safe functions. The handlers go in with the first
// cleanup. A signal the shell had the program ignore (nohup, trap '' INT)
// stays ignored.
void on_ending_signal(void (*cleanup)());

// Installs `handler` for `signal` (restarting interrupted calls) unless the
// shell had the program ignore it.
void install_unless_ignored(int signal, void (*handler)(int));

// From now on the ending signals, and any one held back, have no effect:
// the program's work is done and it only says so.
void ignore_ending_signals();

// The ending signal held back and waiting, or 0.
int pending_ending_signal();

// Holds the ending signals back while it lives: what a cleanup reads
// changes only while no cleanup can run.
class EndingSignalsHeld {
public:
    EndingSignalsHeld();
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    sigset_t previous_;
};

}  // namespace host
