// SPDX-License-Identifier: MIT
// What this machine's scheduler allows, with no game and no display: a
// thread that sleeps to the same absolute 15.625 ms grid as the window's
// tick clock and notes when it wakes. Its spread is the floor under the
// window's tick intervals; a miss of the window that this loop shares is
// the machine's, not the game's.
//
//   vz-bench-timer [--seconds S]
// Prints the same name=value lines as vz-bench-window for the intervals.
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/timing.h"

namespace {

void SleepUntil(std::int64_t ns)
{
    timespec ts{time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) != 0) {
    }
}

}  // namespace

int main(int argc, char** argv)
{
    double seconds = 10;
    if (argc == 3 && std::strcmp(argv[1], "--seconds") == 0)
        seconds = std::atof(argv[2]);
    if (!(seconds > 0) || (argc != 1 && argc != 3)) {
        std::fprintf(stderr, "usage: vz-bench-timer [--seconds S]\n");
        return 2;
    }
    const auto ticks = std::int64_t(seconds * 1e9 / vz::bench::kTickPeriodNs);
    std::vector<double> intervals;
    const std::int64_t start = vz::bench::MonotonicNs();
    std::int64_t next = start, last = start;
    for (std::int64_t i = 0; i < ticks; ++i) {
        next += vz::bench::kTickPeriodNs;
        SleepUntil(next);
        const std::int64_t now = vz::bench::MonotonicNs();
        intervals.push_back(double(now - last) * 1e-6);
        last = now;
    }
    std::printf("tick_rate=%.3f\n", double(ticks) / (double(last - start) * 1e-9));
    std::printf("interval_p99_ms=%.3f\n", vz::bench::Quantile(intervals, 0.99));
    std::printf("interval_worst_ms=%.3f\n", *std::max_element(intervals.begin(), intervals.end()));
    std::printf("within_2ms_pct=%.2f\n", vz::bench::OnTimePct(intervals));
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    const double cpu = double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
                       double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) * 1e-6;
    std::printf("cpu_pct=%.2f\n", 100.0 * cpu / (double(last - start) * 1e-9));
}
