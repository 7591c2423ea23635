// SPDX-License-Identifier: MIT
// The one door between the world and whatever shows it: the window's outer
// frame (twips, on the screen) and the modal notice box.
#pragma once

#include <string_view>

namespace vz {

class WindowFrame {
public:
    virtual ~WindowFrame() = default;

    // The outer frame, borders, caption and menu bar included.
    virtual float Width() const = 0;
    virtual float Height() const = 0;
    virtual float Left() const = 0;
    virtual void SetWidth(float twips) = 0;
    virtual void SetLeft(float twips) = 0;

    // Shows a modal message box with one OK button and returns once it is
    // closed. No tick may run meanwhile.
    virtual void ShowNotice(std::string_view text) = 0;
};

}  // namespace vz
