// SPDX-License-Identifier: MIT
// The game's one random source: SplitMix64, drawn as doubles in [0, 1).
// It starts from the same state every run, so a run repeats exactly.
#pragma once

#include <cstdint>

namespace vz {

class RandomSource {
public:
    explicit RandomSource(std::uint64_t seed = 0) : state_(seed) {}

    double Next()
    {
        state_ += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z = z ^ (z >> 31);
        return static_cast<double>(z >> 11) * 0x1.0p-53;
    }

    std::uint64_t State() const { return state_; }

private:
    std::uint64_t state_;
};

}  // namespace vz
