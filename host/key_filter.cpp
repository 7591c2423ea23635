// SPDX-License-Identifier: MIT
#include "host/key_filter.h"

#include <algorithm>

#include "core/flow.h"

namespace vz::host {
namespace {

constexpr std::array<int, 4> kCodes = {kKeyLeft, kKeyUp, kKeyRight, kKeySpace};

}  // namespace

int KeyFilter::Slot(int code)
{
    for (int i = 0; i < kKeys; ++i)
        if (kCodes[i] == code)
            return i;
    return -1;
}

void KeyFilter::Press(int code, std::uint64_t timestamp)
{
    const int s = Slot(code);
    if (s < 0)
        return;
    Waiting& p = pending_[s];
    if (p.waiting) {
        p.waiting = false;
        // Same timestamp: the release was the first half of an auto-repeat
        // pair and never happened. Otherwise it was a real, quick release.
        if (p.timestamp != timestamp)
            sink_(code, false);
    }
    down_[s] = true;
    sink_(code, true);
}

void KeyFilter::Release(int code, std::uint64_t timestamp)
{
    const int s = Slot(code);
    if (s < 0)
        return;
    Waiting& p = pending_[s];
    if (p.waiting) {
        down_[s] = false;
        sink_(code, false);  // two releases in a row: the first one stands
    }
    p = Waiting{true, timestamp, arrivals_++};
}

void KeyFilter::Flush()
{
    for (;;) {
        int first = -1;
        for (int i = 0; i < kKeys; ++i)
            if (pending_[i].waiting && (first < 0 || pending_[i].order < pending_[first].order))
                first = i;
        if (first < 0)
            return;
        pending_[first].waiting = false;
        down_[first] = false;
        sink_(kCodes[first], false);
    }
}

bool KeyFilter::Pending() const
{
    return std::any_of(pending_.begin(), pending_.end(), [](const Waiting& p) { return p.waiting; });
}

void KeyFilter::ReleaseAll()
{
    Flush();
    for (int i = 0; i < kKeys; ++i) {
        if (down_[i]) {
            down_[i] = false;
            sink_(kCodes[i], false);
        }
    }
}

}  // namespace vz::host
