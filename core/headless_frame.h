// SPDX-License-Identifier: MIT
// A window frame with no window: the geometry is kept exactly as written,
// and a notice box is "closed with OK" at once, only counted.
#pragma once

#include "core/window_frame.h"

namespace vz {

class HeadlessFrame : public WindowFrame {
public:
    // The laid-out client area plus a 60-twip border each side and 560 twips
    // of caption, menu bar and borders, so the floor line lies on the client
    // area's bottom edge.
    static constexpr float kDefaultWidth = 5610, kDefaultHeight = 12260, kDefaultLeft = 9060;

    HeadlessFrame(float width = kDefaultWidth, float height = kDefaultHeight,
                  float left = kDefaultLeft)
        : width_(width), height_(height), left_(left)
    {
    }

    float Width() const override { return width_; }
    float Height() const override { return height_; }
    float Left() const override { return left_; }
    void SetWidth(float twips) override { width_ = twips; }
    void SetLeft(float twips) override { left_ = twips; }
    void ShowNotice(std::string_view) override { ++notices_; }

    void SetHeight(float twips) { height_ = twips; }
    long long Notices() const { return notices_; }

private:
    float width_, height_, left_;
    long long notices_ = 0;
};

}  // namespace vz
