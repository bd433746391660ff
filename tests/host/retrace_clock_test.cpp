// The retrace schedule: deadlines of a 25.175 MHz dot clock over 800 x 449
// dots, counted from one origin, and what happens to a caller who is late.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "platform/host/video/retrace_clock.h"

namespace {

using host::RetraceSchedule;

constexpr int64_t ORIGIN_NS = 5'000'000'000'123;  // an uptime of some 58 days

// When retrace n begins, worked out from the dot clock: n frames of
// 800 x 449 dots at 25,175,000 dots a second, rounded down to a nanosecond.
int64_t vga_retrace_ns(int64_t n, int64_t origin_ns = ORIGIN_NS) {
    return origin_ns + static_cast<int64_t>(static_cast<__int128>(n) * 800 * 449 *
                                            1'000'000'000 / 25'175'000);
}

constexpr int64_t PERIOD_NS = 14'268'123;  // 1 / 70.086 Hz, rounded down

// Runs a caller that asks again exactly when each retrace begins.
int64_t on_time_until(RetraceSchedule& schedule, int64_t retraces) {
    int64_t when = ORIGIN_NS;
    for (int64_t n = 0; n < retraces; ++n) when = schedule.next_retrace(when);
    return when;
}

struct OnTimeCase {
    const char* name;
    int64_t retraces;
};

void PrintTo(const OnTimeCase& c, std::ostream* out) {
    *out << c.name << " (" << c.retraces << " retraces)";
}

class RetraceDeadlines : public ::testing::TestWithParam<OnTimeCase> {};

TEST_P(RetraceDeadlines, FollowTheDotClockWithoutDrift) {
    RetraceSchedule schedule;
    schedule.start(ORIGIN_NS);
    EXPECT_EQ(on_time_until(schedule, GetParam().retraces), vga_retrace_ns(GetParam().retraces));
}

INSTANTIATE_TEST_SUITE_P(
    Retraces, RetraceDeadlines,
    ::testing::Values(OnTimeCase{"First", 1}, OnTimeCase{"Second", 2},
                      OnTimeCase{"OneSecondsWorth", 70},
                      // 1,007 frames take exactly 14.368 s: any rounding
                      // carried from frame to frame would show here.
                      OnTimeCase{"ExactlyFourteenPoint368Seconds", 1007},
                      OnTimeCase{"OnePassOfTheMessage", 10665},
                      OnTimeCase{"TwentyFourMinutes", 1007 * 100}),
    [](const ::testing::TestParamInfo<OnTimeCase>& info) { return info.param.name; });

TEST(RetraceSchedule, FirstRetraceIsOnePeriodAfterTheStart) {
    RetraceSchedule schedule;
    schedule.start(ORIGIN_NS);
    EXPECT_EQ(schedule.next_retrace(ORIGIN_NS) - ORIGIN_NS, PERIOD_NS);
}

// Asking early, as the sleeping backend does, changes nothing.
TEST(RetraceSchedule, AnEarlyCallerGetsTheComingDeadline) {
    RetraceSchedule schedule;
    schedule.start(ORIGIN_NS);
    EXPECT_EQ(schedule.next_retrace(ORIGIN_NS + 10), vga_retrace_ns(1));
    EXPECT_EQ(schedule.next_retrace(vga_retrace_ns(1) + 1000), vga_retrace_ns(2));
}

// A caller a frame or two behind (a busy host) gets deadlines already past
// and catches up without losing its place.
TEST(RetraceSchedule, ALittleLateKeepsTheSchedule) {
    RetraceSchedule schedule;
    schedule.start(ORIGIN_NS);
    int64_t late = vga_retrace_ns(1) + 2 * PERIOD_NS;
    EXPECT_EQ(schedule.next_retrace(late), vga_retrace_ns(1));
    EXPECT_EQ(schedule.next_retrace(late), vga_retrace_ns(2));
    EXPECT_EQ(schedule.next_retrace(late), vga_retrace_ns(3));
    EXPECT_EQ(schedule.next_retrace(vga_retrace_ns(3)), vga_retrace_ns(4));
}

// Far behind (the process was stopped), it starts over from now instead of
// racing through the missed frames.
TEST(RetraceSchedule, FarBehindStartsOverFromNow) {
    RetraceSchedule schedule;
    schedule.start(ORIGIN_NS);
    int64_t resumed = vga_retrace_ns(1) + 4 * PERIOD_NS;
    EXPECT_EQ(schedule.next_retrace(resumed), resumed);
    int64_t when = resumed;
    for (int n = 1; n <= 10; ++n) {
        when = schedule.next_retrace(when);
        EXPECT_EQ(when, vga_retrace_ns(n, resumed)) << "retrace " << n << " after the restart";
    }
}

// Three periods, rounded down to a nanosecond: as late as this the caller
// still catches up; a nanosecond later it starts over.
constexpr int64_t LATE_LIMIT_NS = 42'804'369;

TEST(RetraceSchedule, ExactlyThreePeriodsLateStillCatchesUp) {
    RetraceSchedule schedule;
    schedule.start(ORIGIN_NS);
    int64_t late = vga_retrace_ns(1) + LATE_LIMIT_NS;
    EXPECT_EQ(schedule.next_retrace(late), vga_retrace_ns(1));
    EXPECT_EQ(schedule.next_retrace(late), vga_retrace_ns(2));
}

TEST(RetraceSchedule, ANanosecondPastThreePeriodsStartsOver) {
    RetraceSchedule schedule;
    schedule.start(ORIGIN_NS);
    int64_t late = vga_retrace_ns(1) + LATE_LIMIT_NS + 1;
    EXPECT_EQ(schedule.next_retrace(late), late);
    EXPECT_EQ(schedule.next_retrace(late), vga_retrace_ns(1, late));
}

TEST(RetraceSchedule, StartingAgainCountsFromTheNewOrigin) {
    RetraceSchedule schedule;
    schedule.start(ORIGIN_NS - 777);
    on_time_until(schedule, 50);
    schedule.start(ORIGIN_NS);
    EXPECT_EQ(schedule.next_retrace(ORIGIN_NS), vga_retrace_ns(1));
}

}  // namespace
