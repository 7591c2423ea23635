// SPDX-License-Identifier: MIT
#include "draw/damage.h"

#include <algorithm>
#include <cstdint>

namespace vz::draw {
namespace {

// Keeps the device rectangles a frame must redraw: Add stores each non-empty one until the list
// holds kMost, then collapses everything into one bounding box. Joined merges pairs whose bounding
// box wastes at most 256 pixels, repeating until nothing joins. Area counts an empty rectangle as
// zero, and Union returns the other rectangle when one is empty.
std::int64_t Area(const DeviceRect& r) { return r.Empty() ? 0 : std::int64_t(r.width) * r.height; }

}  // namespace

DeviceRect Union(const DeviceRect& a, const DeviceRect& b)
{
    if (a.Empty())
        return b;
    if (b.Empty())
        return a;
    const int l = std::min(a.left, b.left), t = std::min(a.top, b.top);
    const int r = std::max(a.left + a.width, b.left + b.width), btm = std::max(a.top + a.height, b.top + b.height);
    return {l, t, r - l, btm - t};
}

void Damage::Add(const DeviceRect& r)
{
    if (r.Empty())
        return;
    if (places_.size() < kMost) {
        places_.push_back(r);
        return;
    }
    // The list is full, so the new rectangle and every stored one become a single box, and the
    // list never grows past kMost.
    DeviceRect all = r;
    for (const DeviceRect& d : places_)
        all = Union(all, d);
    places_.assign(1, all);
}

void Damage::All(const DeviceRect& whole) { places_.assign(1, whole); }

const std::vector<DeviceRect>& Damage::Joined()
{
    constexpr std::int64_t kSlack = 256;  // pixels a join may draw for nothing
    // Passes repeat because a grown rectangle may now join one it was already compared with.
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < places_.size(); ++i) {
            for (std::size_t j = i + 1; j < places_.size();) {
                const DeviceRect u = Union(places_[i], places_[j]);
                // Two 10x10 boxes side by side give a 20x10 union: 200 is at most 100+100+256, so
                // they join. After an erase, j stays put to test the next entry.
                if (Area(u) <= Area(places_[i]) + Area(places_[j]) + kSlack) {
                    places_[i] = u;
                    places_.erase(places_.begin() + std::ptrdiff_t(j));
                    joined = true;
                } else {
                    ++j;
                }
            }
        }
    }
    return places_;
}

}  // namespace vz::draw
