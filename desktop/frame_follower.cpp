// SPDX-License-Identifier: MIT
#include "desktop/frame_follower.h"

#include <algorithm>

#include "core/numeric.h"

namespace vz::desktop {
namespace {

// The ranges of a frame input: sizes from 1 to 32767 twips, the left edge
// within 16 bits.
float Clamped(double twips, double lo, double hi) { return ToSingle(std::clamp(twips, lo, hi)); }

}  // namespace

FrameGeometry FrameFollower::ToModel(const PixelFrame& real) const
{
    return {Clamped(double(real.width) * twips_, 1, 32767),
            Clamped(double(real.height) * twips_, 1, 32767),
            Clamped(double(real.x - originX_) * twips_, -32768, 32767)};
}

FrameFollower::Wish FrameFollower::InPixels(const FrameGeometry& model) const
{
    return {WholePixels(model.Left, twips_, WindowFrame::kMinPixels, WindowFrame::kMaxPixels),
            WholePixels(model.Width, twips_, 1, WindowFrame::kMaxPixels)};
}

void FrameFollower::Start(const PixelFrame& real, const FrameGeometry& model)
{
    seen_ = real;
    const Wish m = InPixels(model);
    anchorX_ = real.x - m.x;
    anchorWidth_ = real.width - m.width;
}

bool FrameFollower::Moved(const PixelFrame& real) const
{
    if (real.x == seen_.x && real.y == seen_.y)
        return false;
    // A step towards what was asked is the desktop's answer.
    return !(waiting_ > 0 && asked_ && real.y == seen_.y && (real.x == seen_.x || real.x == asked_->x));
}

void FrameFollower::LetGo()
{
    waiting_ = 0;
    asked_.reset();
    settled_.reset();
}

std::optional<FrameGeometry> FrameFollower::Look(const PixelFrame& real)
{
    if (waiting_ > 0) {
        if (asked_ && real.x == asked_->x && real.width == asked_->width &&
            real.height == seen_.height) {
            waiting_ = 0;
            settled_ = asked_;
            seen_ = real;
            return std::nullopt;
        }
        // A request may be answered in steps; only the last one counts.
        if (--waiting_ > 0)
            return std::nullopt;
        settled_ = asked_;  // the desktop answered with something else: its word
    } else if (!(real.x == seen_.x && real.width == seen_.width && real.height == seen_.height)) {
        settled_.reset();  // moved by someone else: the wish stands again
    }
    const FrameGeometry before = ToModel(seen_);
    seen_ = real;  // a move up or down alone is the desktop's business
    const FrameGeometry now = ToModel(real);
    if (now == before)
        return std::nullopt;
    return now;
}

std::optional<PixelFrame> FrameFollower::Follow(const FrameGeometry& model)
{
    const Wish m = InPixels(model);
    const Wish wish{anchorX_ + m.x, std::max(1, anchorWidth_ + m.width)};
    if (wish.x == seen_.x && wish.width == seen_.width) {
        waiting_ = 0;
        settled_ = wish;
        return std::nullopt;
    }
    if (settled_ == wish || (waiting_ > 0 && asked_ == wish))
        return std::nullopt;
    asked_ = wish;
    waiting_ = kAnswerLooks;
    return PixelFrame{wish.x, seen_.y, wish.width, seen_.height};
}

}  // namespace vz::desktop
