// SPDX-License-Identifier: MIT
// A window frame with no window: a notice box is "closed with OK" at once,
// only counted.
#pragma once

#include "core/window_frame.h"

namespace vz {

class HeadlessFrame : public WindowFrame {
public:
    HeadlessFrame(float width = kDefaultFrameWidth, float height = kDefaultFrameHeight,
                  float left = kDefaultFrameLeft, int twipsPerPixel = 0)
        : WindowFrame({width, height, left}, twipsPerPixel)
    {
    }

    void ShowNotice(std::string_view) override { ++notices_; }

    void SetHeight(float twips) { Reframe({Width(), twips, Left()}); }
    long long Notices() const { return notices_; }

private:
    long long notices_ = 0;
};

}  // namespace vz
