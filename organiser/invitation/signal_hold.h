// Holds off the ending signals (SIGINT, SIGTERM, SIGHUP, SIGQUIT and the
// others of the host's ending-signals module) while files are being
// replaced, so that a run asked to stop can first put everything back. A
// signal that arrives stays pending until the run asks for it, then ends
// the run as that signal would have; once the run's work is in place,
// done() drops it, and the run ends as done.
#pragma once

#include "platform/host/ending_signals.h"

namespace invitation {

class SignalHold {
public:
    SignalHold() = default;
    SignalHold(const SignalHold&) = delete;
    SignalHold& operator=(const SignalHold&) = delete;

    // The signal waiting, or 0.
    static int pending();
    // Lets the pending signal end the process by its default action.
    [[noreturn]] static void end_by(int signal);
    // The work is in place: a signal waiting, or one that comes later,
    // no longer ends the run.
    static void done();

private:
    // Restores the mask the run had, whatever it held before.
    host::EndingSignalsHeld held_;
};

// "SIGINT" and the like.
const char* signal_name(int signal);

}  // namespace invitation
