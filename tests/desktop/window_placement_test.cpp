// SPDX-License-Identifier: MIT
// The real window's place on its own, on a bare window: it is fitted and
// centred once, loads its frame model from the real frame, follows the
// model between ticks, hears a move from outside, and leaves a held window
// to the pointer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "desktop/window_placement.h"

namespace vz::desktop {
namespace {

struct Bare {
    QMainWindow window;
    QWidget* client = new QWidget;
    bool held = false;
    int resized = 0, settled = 0, width = 0;
    WindowPlacement placement{window,
                              {.twipsPerPixel = 15, .grabbed = [this] { return held; }, .settle = false},
                              {[this] { ++resized; }, [this](int w) { width = w; }, [this] { ++settled; }}};

    Bare()
    {
        window.setCentralWidget(client);
        client->setFixedSize(placement.ClientSize());
        window.show();
        EXPECT_TRUE(placement.Shown());  // as the game window's showEvent does
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

TEST(WindowPlacement, ShowsOnceAndLoadsTheRealFrameAsItsModel)
{
    Bare b;
    EXPECT_EQ(b.placement.ClientSize(), QSize(366, 780)) << "5490 x 11700 twips at 15 a pixel";
    EXPECT_FALSE(b.placement.Shown()) << "placed when first shown only";
    const PixelFrame real = b.placement.RealFrame();
    const FrameGeometry model = b.placement.Load();
    EXPECT_EQ(model.Width, real.width * 15.0f);
    EXPECT_EQ(model.Height, real.height * 15.0f);
    EXPECT_EQ(b.resized, 0) << "a fixed density never changes";
    EXPECT_EQ(b.settled, 0) << "settling is off";
}

TEST(WindowPlacement, FollowsTheModelUnlessHeldAndHearsAMoveFromOutside)
{
    Bare b;
    const FrameGeometry model = b.placement.Load();
    b.placement.Start(model);
    EXPECT_FALSE(b.placement.LookAtFrame().moved) << "nothing moved";

    // The rules widen the window by 30 twips, two pixels.
    FrameGeometry wider = model;
    wider.Width += 30;
    b.held = true;
    b.window.move(b.window.pos() + QPoint(40, 0));
    QApplication::processEvents();
    EXPECT_TRUE(b.placement.LookAtFrame().held);
    b.placement.Follow(wider);
    EXPECT_EQ(b.width, 0) << "a held window follows the pointer alone";

    b.held = false;
    const WindowPlacement::Look let = b.placement.LookAtFrame();
    EXPECT_FALSE(let.held);
    ASSERT_TRUE(let.moved) << "let go where it was dropped: heard";
    b.placement.Follow(wider);
    EXPECT_EQ(b.width, b.client->width() + 2);
}

}  // namespace
}  // namespace vz::desktop
