// SPDX-License-Identifier: MIT
// The places of a frame to draw anew after a change, in device pixels.
// Places whose common box costs little more than the two are joined, so
// that a moved object (its old and new place) is drawn, and put on the
// screen, once.
#pragma once

#include <vector>

#include "draw/draw_list.h"

namespace vz::draw {

// The smallest rectangle holding both.
DeviceRect Union(const DeviceRect& a, const DeviceRect& b);

class Damage {
public:
    void Add(const DeviceRect& r);
    // All of `whole` is drawn anew, whatever else changed.
    void All(const DeviceRect& whole);
    bool Empty() const { return places_.empty(); }
    // The places, joined where that costs little; the list is emptied by
    // Clear.
    const std::vector<DeviceRect>& Joined();
    void Clear() { places_.clear(); }

private:
    // Past this many changed places a frame draws the box around them all.
    static constexpr std::size_t kMost = 256;
    std::vector<DeviceRect> places_;
};

}  // namespace vz::draw
