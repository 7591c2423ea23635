// SPDX-License-Identifier: MIT
// The clock and the statistics the window and timer benchmarks share.
#pragma once

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "host/tick_clock.h"

namespace vz::bench {

// The game's tick period, as the window's tick clock keeps it, and how near
// to it an interval must come to count as on time.
inline constexpr std::int64_t kTickPeriodNs = host::TickClock::kPeriod.count();
inline constexpr double kTickPeriodMs = double(kTickPeriodNs) / 1e6;
inline constexpr double kOnTimeMs = 2.0;

inline std::int64_t MonotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// The q-quantile (0..1) of v, nearest rank; 0 for no values.
inline double Quantile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t i = std::min(v.size() - 1, std::size_t(q * double(v.size() - 1) + 0.5));
    return v[i];
}

// The percentage of intervals (ms) within kOnTimeMs of the tick period; 0
// for none.
inline double OnTimePct(const std::vector<double>& intervals)
{
    if (intervals.empty())
        return 0;
    const auto within = std::count_if(intervals.begin(), intervals.end(), [](double i) {
        return std::abs(i - kTickPeriodMs) <= kOnTimeMs;
    });
    return 100.0 * double(within) / double(intervals.size());
}

}  // namespace vz::bench
