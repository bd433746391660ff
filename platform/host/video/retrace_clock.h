// When each vertical retrace of mode 13h begins, on the host's monotonic
// clock: 25.175 MHz dot clock over 800 dots by 449 lines, about 70.086 Hz.
#pragma once

#include <cstdint>

namespace host {

// The refresh period is 800 * 449 / 25.175 MHz = 14368000000 / 1007 ns.
constexpr int64_t RETRACE_PERIOD_NS_TIMES_1007 = 14368000000;
constexpr int64_t RETRACE_PERIOD_DIVISOR = 1007;
// Further behind than this, catching up would show a burst of frames.
constexpr int64_t LATE_FRAMES_BEFORE_RESYNC = 3;

// Deadlines are counted from one origin, so rounding never accumulates.
class RetraceSchedule {
public:
    void start(int64_t now_ns);
    // The time the next retrace begins; it may already have passed. A
    // schedule left far behind starts over from `now_ns`.
    int64_t next_retrace(int64_t now_ns);

private:
    int64_t deadline(uint64_t retrace) const;

    int64_t origin_ns_ = 0;
    uint64_t retraces_ = 0;
};

int64_t monotonic_now_ns();
void sleep_until_ns(int64_t when_ns);

}  // namespace host
