// SPDX-License-Identifier: MIT
// Keeps the real window and the world's frame model apart, and in step.
//
// Between ticks the front end shows the follower the real outer frame. A
// change nobody asked for (a window manager's constraint, a drag, a resize)
// becomes a frame input for the world. After the tick the follower turns the
// model's wish into a request for the real window, but only when the wish is
// new: a window manager that answers a request with another place is not
// asked again for the same wish, so the two never fight, while a drag by
// the player is still undone.
#pragma once

#include <optional>

#include "core/window_frame.h"

namespace vz::desktop {

// An outer frame on the screen, in pixels.
struct PixelFrame {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelFrame&) const = default;
};

class FrameFollower {
public:
    // How many looks the follower waits for the desktop to grant a request
    // before it takes what it sees then as the desktop's answer.
    static constexpr int kAnswerLooks = 16;

    // `twipsPerPixel`: the screen's density; `originX`: the screen x that the
    // world's Left counts from.
    FrameFollower(int twipsPerPixel, int originX) : twips_(twipsPerPixel), originX_(originX) {}

    // The world's frame for a real frame, within the ranges a frame input
    // takes.
    FrameGeometry ToModel(const PixelFrame& real) const;

    // The first look, at load, and the frame the world starts from. From
    // then on the real window follows the model's changes: where the model
    // came from elsewhere (a recording), the window keeps its own size and
    // place and grows and moves as the model does.
    void Start(const PixelFrame& real, const FrameGeometry& model);

    // Whether the real frame stands elsewhere than the follower last saw it
    // and than it asked for: someone else moved it.
    bool Moved(const PixelFrame& real) const;

    // The player let go of the window after a hold: whatever was asked
    // before, the model's wish stands again and is asked for once.
    void LetGo();

    // A look at the real frame before a tick. Returns the frame the world
    // must now read when it changed from outside.
    std::optional<FrameGeometry> Look(const PixelFrame& real);

    // After a tick: the frame to ask the real window for, if any. Only the
    // left edge and the width follow the model; the top and height are the
    // desktop's.
    std::optional<PixelFrame> Follow(const FrameGeometry& model);

private:
    struct Wish {
        int x = 0, width = 0;
        bool operator==(const Wish&) const = default;
    };
    // The model's left edge and width in whole pixels, as a window has them.
    Wish InPixels(const FrameGeometry& model) const;

    int twips_;
    int originX_;
    int anchorX_ = 0, anchorWidth_ = 0;  // real minus model, in pixels, at load
    PixelFrame seen_{};
    std::optional<Wish> asked_;    // sent, answer awaited
    int waiting_ = 0;              // looks left for that answer
    std::optional<Wish> settled_;  // asked and answered by what `seen_` is
};

}  // namespace vz::desktop
