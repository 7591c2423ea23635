// SPDX-License-Identifier: MIT
// The one door between the world and whatever shows it: the window's outer
// frame (twips, on the screen) and the modal notice box.
//
// The frame is a model of our own. The world reads and writes it during a
// tick; a front end makes its real window follow the model between ticks and
// brings changes made from outside (a window manager, a drag) into it with
// Reframe, also between ticks. So the world sees the same frame whatever the
// desktop does, and a recorded game replays exactly.
#pragma once

#include <string_view>

namespace vz {

// The window's outer frame, borders, caption and menu bar included, in twips.
struct FrameGeometry {
    float Width = 0, Height = 0, Left = 0;
    bool operator==(const FrameGeometry&) const = default;
};

// The frame at load when no window says otherwise, in whole twips: the
// laid-out client area (5490 x 11700 at screen x 9120) plus a 60-twip border
// each side and 560 twips of caption, menu bar and borders, so that the
// floor line lies on the client area's bottom edge.
inline constexpr int kClientWidth = 5490, kClientHeight = 11700;
inline constexpr int kDefaultFrameWidth = kClientWidth + 2 * 60;
inline constexpr int kDefaultFrameHeight = kClientHeight + 560;
inline constexpr int kDefaultFrameLeft = 9120 - 60;

class WindowFrame {
public:
    // Limits of a real window's frame, in pixels: X11 keeps window
    // coordinates and sizes in 16 bits.
    static constexpr int kMinPixels = -32768, kMaxPixels = 32767;

    // `twipsPerPixel` 0 keeps the geometry exactly as written. A positive T
    // keeps Width and Left on whole pixels of T twips, as a real window on a
    // screen of that density does.
    explicit WindowFrame(FrameGeometry atLoad, int twipsPerPixel = 0)
        : geometry_(atLoad), twipsPerPixel_(twipsPerPixel)
    {
    }
    virtual ~WindowFrame() = default;

    float Width() const { return geometry_.Width; }
    float Height() const { return geometry_.Height; }
    float Left() const { return geometry_.Left; }
    void SetWidth(float twips);
    void SetLeft(float twips);

    // The frame at load, and the density from then on.
    void Reset(FrameGeometry atLoad, int twipsPerPixel)
    {
        geometry_ = atLoad;
        twipsPerPixel_ = twipsPerPixel;
    }

    // The desktop changed the frame from outside; taken as it is.
    void Reframe(FrameGeometry g) { geometry_ = g; }

    const FrameGeometry& Geometry() const { return geometry_; }
    int TwipsPerPixel() const { return twipsPerPixel_; }

    // Shows a modal message box with one OK button and returns once it is
    // closed. No tick may run meanwhile.
    virtual void ShowNotice(std::string_view text) = 0;

private:
    float Snapped(float twips, int minPixels) const;

    FrameGeometry geometry_;
    int twipsPerPixel_;
};

}  // namespace vz
