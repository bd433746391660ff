/*
 * Ends the process by a held signal, or drops the signal once the work is done, and names signals
 * for messages.
 */
#include "organiser/invitation/signal_hold.h"

#include <signal.h>
#include <string.h>

#include <cstdlib>

namespace invitation {

int SignalHold::pending() { return host::pending_ending_signal(); }

void SignalHold::end_by(int signal) {
    ::signal(signal, SIG_DFL);
    // The default action is already set, so unblocking lets a pending signal end the process here;
    // raise covers one that is not pending. _Exit is reached only if the signal did not end it:
    // SIGINT, 2, would give status 130.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
    std::_Exit(128 + signal);
}

// Ignoring a signal drops one that is pending.
void SignalHold::done() { host::ignore_ending_signals(); }

const char* signal_name(int signal) {
    switch (signal) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        case SIGQUIT: return "SIGQUIT";
        default: {
            const char* name = sigabbrev_np(signal);
            return name != nullptr ? name : "a signal";
        }
    }
}

}  // namespace invitation
