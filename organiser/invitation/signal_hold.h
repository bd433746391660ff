// Holds off SIGINT, SIGTERM and SIGHUP while files are being replaced, so
// that a run asked to stop can first put everything back. A signal that
// arrives stays pending until the run asks for it, then ends the run as
// that signal would have.
#pragma once

namespace invitation {

class SignalHold {
public:
    SignalHold();
    ~SignalHold();
    SignalHold(const SignalHold&) = delete;
    SignalHold& operator=(const SignalHold&) = delete;

    // The signal waiting, or 0.
    static int pending();
    // Lets the pending signal end the process by its default action.
    [[noreturn]] static void end_by(int signal);
};

// "SIGINT" and the like.
const char* signal_name(int signal);

}  // namespace invitation
