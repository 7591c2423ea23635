// SPDX-License-Identifier: MIT
#include "desktop/window_placement.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>

#include "core/numeric.h"
#include "draw/density.h"

namespace vz::desktop {
namespace {

// The densest a picture may get to fit a tiny screen.

// How long the window waits, once shown, for a window manager to frame it;
// without one it is never framed.
constexpr int kFramingWaitMs = 500;
// How long the window waits, before it is first shown, for the window
// manager's estimate of its frame.
constexpr int kFrameEstimateMs = 300;
constexpr int kSettleLookMs = 10;
// Looks at an unchanged frame before it counts as settled.
constexpr int kSettledLooks = 3;

// Why a window may not open where it stays, for whoever looks into it:
// QT_LOGGING_RULES=vodevevizer.placement.info=true.
Q_LOGGING_CATEGORY(lcPlacement, "vodevevizer.placement", QtWarningMsg)


const QScreen* ScreenOf(const QWidget& w)
{
    if (const QWindow* h = w.windowHandle(); h && h->screen())
        return h->screen();
    return QGuiApplication::primaryScreen();
}

// The screen's area that panels and bars leave free.
QRect AvailableArea(const QScreen& s) { return x11::AreaLeftByPanels(s).value_or(s.availableGeometry()); }

}  // namespace

WindowPlacement::WindowPlacement(QMainWindow& window, Options options, Hooks hooks)
    : window_(window),
      hooks_(std::move(hooks)),
      fixedTwips_(options.twipsPerPixel > 0),
      twips_(fixedTwips_ ? std::clamp(options.twipsPerPixel, 1, draw::kMostTwipsPerPixel) : int(draw::kTwipsPerPixel)),
      grabWatch_(options.grabbed ? nullptr : std::make_unique<x11::GrabWatch>()),
      grip_(options.grabbed ? std::move(options.grabbed) : [w = grabWatch_.get()] { return w->Holding(); }),
      settles_(options.settle)
{
    settle_.setInterval(kSettleLookMs);
    QObject::connect(&settle_, &QTimer::timeout, [this] { OnSettle(); });
}

int WindowPlacement::ToPixels(double twips) const { return draw::ToPixels(twips, twips_); }

QSize WindowPlacement::ClientSize() const
{
    return {draw::ToPixels(kClientWidth, twips_), draw::ToPixels(kClientHeight, twips_)};
}

int WindowPlacement::FitTwipsPerPixel(QSize available, QSize decorations, int menuHeight)
{
    return draw::FitTwips(available.width(), available.height(), decorations.width(),
                          menuHeight + decorations.height());
}

PixelFrame WindowPlacement::RealFrame() const
{
    // Without a window manager the frame is the window itself.
    const QWindow* h = window_.windowHandle();
    if (!h) {
        const QRect r = window_.frameGeometry();
        return {r.x(), r.y(), r.width(), r.height()};
    }
    // The decorations are taken as they were at load: some window managers
    // (weston's) only let them be known later, shadows included, and the
    // world must not see the frame jump for that.
    const QRect r = loaded_ ? h->geometry().marginsAdded(decorations_) : h->frameGeometry();
    return {r.x(), r.y(), r.width(), r.height()};
}

// The smallest picture from 15 twips a pixel up at which the window and a
// `frame` around it fit the screen's available area.
void WindowPlacement::FitToScreen(const QMargins& frame)
{
    const QScreen* s = ScreenOf(window_);
    if (fixedTwips_ || !s)
        return;
    // At a fractional scale the screen's logical size is rounded: keep a
    // pixel in hand.
    const qreal ratio = s->devicePixelRatio();
    const int spare = ratio == std::floor(ratio) ? 0 : 1;
    const QSize avail = AvailableArea(*s).size() - QSize(spare, spare);
    const int t = FitTwipsPerPixel(avail, QSize(frame.left() + frame.right(), frame.top() + frame.bottom()),
                                   window_.menuBar()->sizeHint().height());
    if (t != twips_) {
        twips_ = t;
        hooks_.resized();
    }
}

// Wholly on the screen's available area with a `frame` around it, centred
// where there is room.
void WindowPlacement::PlaceOnScreen(const QMargins& frame)
{
    const QScreen* s = ScreenOf(window_);
    if (!s || !window_.windowHandle())
        return;
    const QRect avail = AvailableArea(*s);
    const QSize outer = window_.size().grownBy(frame);
    const int x = avail.x() + std::max(0, (avail.width() - outer.width()) / 2);
    const int y = avail.y() + std::max(0, (avail.height() - outer.height()) / 2);
    window_.windowHandle()->setPosition(x + frame.left(), y + frame.top());
}

bool WindowPlacement::Shown()
{
    if (shownFor_.isValid())
        return false;
    shownFor_.start();
    // Not mapped yet: fitted and placed now, the window is whole and centred
    // from its first frame on, wherever the window manager can say what
    // frame it will get.
    if (QWindow* h = window_.windowHandle()) {
        const std::optional<QMargins> estimate = x11::FrameBeforeShown(*h, kFrameEstimateMs);
        if (!estimate)
            qCInfo(lcPlacement, "no frame estimate within %d ms: placed as if unframed, placed again once framed",
                   kFrameEstimateMs);
        const QMargins frame = estimate.value_or(QMargins());
        FitToScreen(frame);
        PlaceOnScreen(frame);
    }
    if (settles_)
        settle_.start();
    return true;
}

// Waits for the window manager to frame the window and for the frame to
// hold still, fits the window to the screen once, then lets the world load.
void WindowPlacement::OnSettle()
{
    const QWindow* h = window_.windowHandle();
    if (!h || !h->isExposed())
        return;
    const PixelFrame now = RealFrame();
    stableLooks_ = now == lastSettle_ ? stableLooks_ + 1 : 0;
    lastSettle_ = now;
    const bool framed = !h->frameMargins().isNull();
    if (stableLooks_ < kSettledLooks || (!framed && shownFor_.elapsed() < kFramingWaitMs))
        return;
    if (!fitted_) {
        // Fitted again to the frame the window did get.
        fitted_ = true;
        FitToScreen(h->frameMargins());
        PlaceOnScreen(h->frameMargins());
        stableLooks_ = 0;
        return;
    }
    settle_.stop();
    hooks_.settled();
}

FrameGeometry WindowPlacement::Load()
{
    settle_.stop();
    if (const QWindow* h = window_.windowHandle())
        decorations_ = h->frameMargins();
    loaded_ = true;
    // Left is counted from the screen the window is on; should even that not
    // fit the world's 16 bits, from just far enough left that it does.
    const PixelFrame real = RealFrame();
    const QScreen* s = ScreenOf(window_);
    int originX = s ? s->geometry().x() : 0;
    originX = std::max(originX, real.x - std::numeric_limits<std::int16_t>::max() / twips_);
    follower_ = std::make_unique<FrameFollower>(twips_, originX);
    return follower_->ToModel(real);
}

void WindowPlacement::Start(const FrameGeometry& model) { follower_->Start(RealFrame(), model); }

WindowPlacement::Look WindowPlacement::LookAtFrame()
{
    const PixelFrame real = RealFrame();
    switch (grip_.See(follower_->Moved(real))) {
    case WindowGrip::Look::Held:
        return {true, std::nullopt};  // heard once the player lets go
    case WindowGrip::Look::LetGo:
        follower_->LetGo();
        break;
    case WindowGrip::Look::Free:
        break;
    }
    return {false, follower_->Look(real)};
}

void WindowPlacement::Follow(const FrameGeometry& model)
{
    QWindow* h = window_.windowHandle();
    if (!h || grip_.Holding())
        return;  // while the player holds the window, it follows the pointer alone
    const std::optional<PixelFrame> want = follower_->Follow(model);
    if (!want)
        return;
    // Asked for by the client area, in one request: the frame's borders stay
    // as they are and its top does not move. The layout then fixes the
    // window's size to the same.
    const QMargins m = decorations_;
    const QRect inner = h->geometry();
    const int width = std::max(1, want->width - m.left() - m.right());
    hooks_.clientWidth(width);
    h->setGeometry(want->x + m.left(), inner.y(), width, inner.height());
}

}  // namespace vz::desktop
