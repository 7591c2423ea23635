// SPDX-License-Identifier: MIT
// What the X server knows that Qt does not tell: whether the desktop holds
// the pointer or the keyboard (a window manager moving a window), the frame
// a window manager means to put around a window before it is shown, and the
// room bars reserve where the window manager does not say its work area.
// Off X11 (a native Wayland window, the tests' offscreen platform) nothing
// is known.
#pragma once

#include <optional>

#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <QRect>

class QScreen;
class QWindow;

namespace vz::desktop::x11 {

// Whether any mouse button is down, wherever the pointer is and whoever
// grabbed it; false when nobody can say.
bool PointerButtonHeld();

// Whether the desktop holds the pointer or the keyboard, as a window manager
// does while the player moves a window: a mouse button down, or the
// keyboard grabbed away from the game (a move from the keyboard). Watches
// the game's focus from its construction on.
class GrabWatch final : public QAbstractNativeEventFilter {
public:
    GrabWatch();
    ~GrabWatch() override;
    GrabWatch(const GrabWatch&) = delete;
    GrabWatch& operator=(const GrabWatch&) = delete;

    bool Holding() const { return keyboardTaken_ || PointerButtonHeld(); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

private:
    bool keyboardTaken_ = false;
};

// The frame the window manager will put around `window` once it is shown,
// in the window's logical pixels: no margins when no window manager runs,
// nothing when one runs but does not say (or takes longer than `waitMs`).
// Call it before the window is first shown.
std::optional<QMargins> FrameBeforeShown(QWindow& window, int waitMs);

// The part of `screen` that panels and bars leave free, from the room they
// reserve (their struts), in logical pixels; nothing when the window manager
// says it itself (Qt then knows it) or when no window manager runs.
std::optional<QRect> AreaLeftByPanels(const QScreen& screen);

}  // namespace vz::desktop::x11
