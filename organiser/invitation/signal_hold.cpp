#include "organiser/invitation/signal_hold.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>

namespace invitation {
namespace {

constexpr int HELD[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t held_set() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : HELD) sigaddset(&set, s);
    return set;
}

}  // namespace

SignalHold::SignalHold() {
    sigset_t set = held_set();
    sigprocmask(SIG_BLOCK, &set, nullptr);
}

SignalHold::~SignalHold() {
    sigset_t set = held_set();
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

int SignalHold::pending() {
    sigset_t waiting;
    if (sigpending(&waiting) != 0) return 0;
    for (int s : HELD)
        if (sigismember(&waiting, s)) return s;
    return 0;
}

void SignalHold::end_by(int signal) {
    ::signal(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
    std::_Exit(128 + signal);
}

const char* signal_name(int signal) {
    switch (signal) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        default: return "a signal";
    }
}

}  // namespace invitation
