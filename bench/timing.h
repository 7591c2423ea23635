// SPDX-License-Identifier: MIT
// The clock and the statistics the window and timer benchmarks share.
#pragma once

#include <time.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vz::bench {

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

}  // namespace vz::bench
