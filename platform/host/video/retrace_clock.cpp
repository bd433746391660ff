/*
 * Turns a count of retraces into absolute monotonic times and sleeps until them; start() sets the
 * origin that next_retrace() counts from.
 */
#include "platform/host/video/retrace_clock.h"

#include <cerrno>
#include <ctime>

namespace host {

void RetraceSchedule::start(int64_t now_ns) {
    origin_ns_ = now_ns;
    retraces_ = 0;
}

int64_t RetraceSchedule::next_retrace(int64_t now_ns) {
    int64_t when = deadline(++retraces_);
    int64_t late_limit =
        LATE_FRAMES_BEFORE_RESYNC * RETRACE_PERIOD_NS_TIMES_1007 / RETRACE_PERIOD_DIVISOR;
    // Three periods come to 42804369 ns, about 42.8 ms; beyond that the origin moves to now and
    // the count restarts at 0.
    if (now_ns - when > late_limit) {
        start(now_ns);
        return now_ns;
    }
    return when;
}

int64_t RetraceSchedule::deadline(uint64_t retrace) const {
    // In 64 bits the product would wrap after about 1.28 billion retraces, some 212 days.
    unsigned __int128 elapsed = static_cast<unsigned __int128>(retrace) *
                                RETRACE_PERIOD_NS_TIMES_1007 / RETRACE_PERIOD_DIVISOR;
    return origin_ns_ + static_cast<int64_t>(elapsed);
}

int64_t monotonic_now_ns() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void sleep_until_ns(int64_t when_ns) {
    timespec when{static_cast<time_t>(when_ns / 1000000000),
                  static_cast<long>(when_ns % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &when, nullptr) == EINTR) {
    }
}

}  // namespace host
