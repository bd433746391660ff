// Watches a running program's window for a while and prints the rate at
// which it presents frames (by the X server's damage reports) and the CPU
// time it and the X server took, as shares of one core.
//
//   frame_counter PROGRAM_PID SERVER_PID SECONDS
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/x11_probe.h"

namespace {

constexpr double VGA_REFRESH_HZ = 25.175e6 / (800 * 449);
constexpr double RATE_GOAL_PERCENT = 0.05, CPU_GOAL_PERCENT = 3.0;

// User and system time of a process so far, in seconds.
double cpu_seconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    size_t end_of_name = text.rfind(')');
    if (end_of_name == std::string::npos) return NAN;
    // Fields from the state (field 3) on; utime and stime are fields 14, 15.
    std::vector<std::string> fields;
    size_t at = end_of_name + 2;
    while (at < text.size()) {
        size_t space = text.find(' ', at);
        if (space == std::string::npos) space = text.size();
        fields.push_back(text.substr(at, space - at));
        at = space + 1;
    }
    if (fields.size() < 13) return NAN;
    return (std::stod(fields[11]) + std::stod(fields[12])) / sysconf(_SC_CLK_TCK);
}

struct FrameRate {
    int presented = 0, missed = 0;
    double hz = 0;
};

// Numbers the updates by the refreshes between them, so a skipped frame
// counts, and fits one period through all of them: a late wake-up of this
// watcher moves one point, not the result.
FrameRate frame_rate(const std::vector<double>& arrivals) {
    FrameRate rate;
    rate.presented = static_cast<int>(arrivals.size());
    if (arrivals.size() < 2) return rate;
    std::vector<double> frame(arrivals.size(), 0);
    for (size_t i = 1; i < arrivals.size(); ++i) {
        double refreshes = std::round((arrivals[i] - arrivals[i - 1]) * VGA_REFRESH_HZ);
        frame[i] = frame[i - 1] + (refreshes < 1 ? 1 : refreshes);
    }
    rate.missed = static_cast<int>(frame.back()) - (rate.presented - 1);
    double n = arrivals.size(), sum_f = 0, sum_t = 0, sum_ff = 0, sum_ft = 0;
    for (size_t i = 0; i < arrivals.size(); ++i) {
        sum_f += frame[i];
        sum_t += arrivals[i];
        sum_ff += frame[i] * frame[i];
        sum_ft += frame[i] * arrivals[i];
    }
    double period = (n * sum_ft - sum_f * sum_t) / (n * sum_ff - sum_f * sum_f);
    rate.hz = 1 / period;
    return rate;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: frame_counter PROGRAM_PID SERVER_PID SECONDS\n");
        return 2;
    }
    pid_t program = std::atoi(argv[1]), server = std::atoi(argv[2]);
    double seconds = std::atof(argv[3]);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "frame_counter: cannot open display\n");
        return 1;
    }
    Window window = 0;
    if (!test_support::eventually(30, [&] {
            return (window = test_support::window_of_process(display, program)) != 0;
        })) {
        std::fprintf(stderr, "frame_counter: no window of process %d\n", program);
        return 1;
    }
    test_support::UpdateWatch updates(display, window);
    // Start-up is over once the text moves; a second more lets it settle.
    if (!updates.wait_for(1, 30)) {
        std::fprintf(stderr, "frame_counter: the window never changed\n");
        return 1;
    }
    updates.listen(1.0);
    size_t first = updates.arrivals().size();
    double start = test_support::monotonic_seconds();
    double program_cpu = cpu_seconds(program), server_cpu = cpu_seconds(server);
    updates.listen(seconds);
    double elapsed = test_support::monotonic_seconds() - start;
    program_cpu = cpu_seconds(program) - program_cpu;
    server_cpu = cpu_seconds(server) - server_cpu;

    std::vector<double> arrivals(updates.arrivals().begin() + first, updates.arrivals().end());
    FrameRate rate = frame_rate(arrivals);
    double rate_off = (rate.hz / VGA_REFRESH_HZ - 1) * 100;
    double program_share = program_cpu / elapsed * 100, server_share = server_cpu / elapsed * 100;
    std::printf("measured for %.1f s: %d frames presented, %d refreshes without one\n", elapsed,
                rate.presented, rate.missed);
    std::printf("frame rate    %9.4f Hz  (VGA %.4f Hz; off by %+.4f %%, goal within %.2f %%: %s)\n",
                rate.hz, VGA_REFRESH_HZ, rate_off, RATE_GOAL_PERCENT,
                std::fabs(rate_off) <= RATE_GOAL_PERCENT && rate.missed == 0 ? "met" : "MISSED");
    std::printf("scrloop CPU   %9.2f %% of one core  (goal at most %.0f %%: %s; %.2f x its goal)\n",
                program_share, CPU_GOAL_PERCENT,
                program_share <= CPU_GOAL_PERCENT ? "met" : "MISSED",
                program_share / CPU_GOAL_PERCENT);
    std::printf("Xvfb CPU      %9.2f %% of one core  (drawing the window; scrloop uses %.2f x "
                "as much)\n",
                server_share, server_share > 0 ? program_share / server_share : 0.0);
    return 0;
}
