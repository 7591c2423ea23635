// SPDX-License-Identifier: MIT
// Where the real window stands on the desktop, and how large its picture
// is. Before it shows, the window is fitted to the screen (the smallest
// picture from 15 twips a pixel up that fits) and centred in the area that
// panels leave free; once the window manager has framed it and the frame
// holds still, the world may load. Between ticks the real window follows
// the world's frame model, and what the desktop did to it (a window
// manager's constraint, a drag once the player lets go) comes back as a new
// frame for the model. While the player holds the window it follows the
// pointer alone.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QElapsedTimer>
#include <QMargins>
#include <QSize>
#include <QTimer>

#include "core/window_frame.h"
#include "desktop/frame_follower.h"
#include "desktop/window_grip.h"
#include "desktop/x11_query.h"

class QMainWindow;

namespace vz::desktop {

class WindowPlacement {
public:
    struct Options {
        // Twips a logical pixel; 0 picks the smallest from 15 up at which
        // the window fits the screen.
        int twipsPerPixel = 0;
        // Whether the desktop holds the pointer or the keyboard (a mouse
        // button down, a move from the keyboard); unset: the display says.
        std::function<bool()> grabbed{};
        // Off in tests: the window never settles by itself.
        bool settle = true;
    };
    struct Hooks {
        std::function<void()> resized;  // the picture's density changed: the client area takes ClientSize()
        std::function<void(int)> clientWidth;  // the client area's width in logical pixels, to follow the model
        std::function<void()> settled;  // framed and still: the world may load
    };

    WindowPlacement(QMainWindow& window, Options options, Hooks hooks);

    int TwipsPerPixel() const { return twips_; }
    // A length or place in twips as the whole logical pixels it takes.
    int ToPixels(double twips) const;
    // The client area at load, in logical pixels.
    QSize ClientSize() const;
    // The smallest density from 15 twips a pixel up at which a frame of
    // `decorations` around the scene and the menu bar fits `available`.
    static int FitTwipsPerPixel(QSize available, QSize decorations, int menuHeight);

    // The window is about to show: fitted and centred now, it is whole and
    // centred from its first frame on. False after the first time.
    bool Shown();
    // The real window's outer frame, in pixels.
    PixelFrame RealFrame() const;

    // The world loads: the frame model for the real frame now.
    FrameGeometry Load();
    // The model the world loaded with (the real frame's, or a recording's).
    void Start(const FrameGeometry& model);

    // What the desktop did to the real window since the last look.
    struct Look {
        bool held = false;                    // the player holds it: nothing is heard yet
        std::optional<FrameGeometry> moved;  // the frame the model should take
    };
    Look LookAtFrame();
    // Makes the real window follow the model, unless the player holds it.
    void Follow(const FrameGeometry& model);

    // Whether the player holds the window (drags it with the mouse).
    bool Held() const { return grip_.Holding(); }
    void Stop() { settle_.stop(); }

private:
    void OnSettle();
    void FitToScreen(const QMargins& frame);
    void PlaceOnScreen(const QMargins& frame);

    QMainWindow& window_;
    Hooks hooks_;
    bool fixedTwips_;
    int twips_;
    std::unique_ptr<x11::GrabWatch> grabWatch_;
    WindowGrip grip_;
    QTimer settle_;
    bool settles_;
    QElapsedTimer shownFor_;
    PixelFrame lastSettle_{};
    int stableLooks_ = 0;
    bool fitted_ = false;
    bool loaded_ = false;
    QMargins decorations_;  // the window manager's frame around the window, at load
    std::unique_ptr<FrameFollower> follower_;
};

}  // namespace vz::desktop
