// SPDX-License-Identifier: MIT
#include "tests/desktop/damage_tracker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <QPainter>

#include "core/flow.h"
#include "core/headless_frame.h"
#include "core/tick.h"
#include "tests/hardening/autoplay.h"
#include "tests/desktop/window_fixture.h"

namespace vz::desktop {
namespace {

// A game played by the test player, tick by tick, on a frame that grows
// with the score as the real window does.
struct Played {
    HeadlessFrame frame;
    World w = MakeWorld(frame);
    hardening::AutoPlayer player;
    std::vector<Input> inputs;
    long long tick = 0;

    explicit Played(std::uint64_t seed) : player(seed) { Load(w); }

    void Step()
    {
        inputs.clear();
        player.Decide(w, inputs);
        for (const Input& in : inputs)
            Deliver(w, in);
        // Now and then a power-up acts, so that its looks come up often.
        GameState& g = w.state;
        if (++tick % 700 == 350 && g.GameMode == kPlaying) {
            switch (tick / 700 % 3) {
            case 0: g.InvincibleTicks = 400; break;
            case 1: g.BalloonTicks = 400; break;
            default: g.WideTicks = 400; break;
            }
        }
        RunTick(w);
    }

    // The client area: the frame less its borders, caption and menu bar.
    QSize Client(int twipsPerPixel) const
    {
        return QSize(static_cast<int>(std::lround((frame.Width() - 120) / twipsPerPixel)),
                     static_cast<int>(std::lround((frame.Height() - 560) / twipsPerPixel)));
    }
};

QImage Blank(QSize client, qreal ratio)
{
    QImage img(QSize(static_cast<int>(std::ceil(client.width() * ratio)),
                     static_cast<int>(std::ceil(client.height() * ratio))),
               QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(ratio);
    img.fill(Qt::magenta);  // anything left unpainted shows up
    return img;
}

std::string FirstDifference(const QImage& a, const QImage& b)
{
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return "device pixel " + std::to_string(x) + "," + std::to_string(y);
    return "none";
}

// Painting only the region the damage asks for, over the last frame, gives
// exactly the frame a full repaint gives: every frame of a played game, at
// several densities. A widened frame keeps its pixels and needs only the
// strip it gained and what changed.
TEST(SceneDamage, RepaintingTheChangesGivesTheFullFrameEveryTick)
{
    const SceneImages images;
    struct {
        qreal ratio;
        int twipsPerPixel;
        std::uint64_t seed;
        int ticks;
    } cases[] = {
        {1, 15, 7, 4000}, {2, 15, 11, 1500}, {1.5, 15, 3, 1200}, {1, 18, 5, 1500}, {3, 16, 9, 500},
    };
    int widenings = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE("ratio " + std::to_string(c.ratio) + ", " + std::to_string(c.twipsPerPixel) +
                     " twips a pixel");
        Played game(c.seed);
        DamageTracker damage(images);
        QImage shown;
        int quiet = 0, partial = 0, whole = 0;
        for (int t = 0; t < c.ticks; ++t) {
            game.Step();
            const QSize client = game.Client(c.twipsPerPixel);
            QImage full = Blank(client, c.ratio);
            {
                QPainter p(&full);
                PaintScene(p, game.w, images, client, c.twipsPerPixel);
            }
            const QRegion changed = damage.Update(game.w, client, c.twipsPerPixel, c.ratio);
            if (shown.size() != full.size()) {
                const QSize before = shown.deviceIndependentSize().toSize();
                QImage kept = Blank(client, c.ratio);
                if (!shown.isNull() && client.height() == before.height() && client.width() > before.width()) {
                    QPainter p(&kept);
                    p.setCompositionMode(QPainter::CompositionMode_Source);
                    p.drawImage(QPoint(0, 0), shown);
                    // All of it only when the stage colour stepped too.
                    if (changed != QRegion(QRect(QPoint(0, 0), client)))
                        ++widenings;
                } else {
                    ASSERT_EQ(changed, QRegion(QRect(QPoint(0, 0), client))) << "tick " << t << ": a new size";
                }
                shown = kept;
            }
            if (changed.isEmpty())
                ++quiet;
            else if (changed == QRegion(QRect(QPoint(0, 0), client)))
                ++whole;
            else
                ++partial;
            {
                QPainter p(&shown);
                p.setClipRegion(changed);
                PaintScene(p, game.w, images, client, c.twipsPerPixel);
            }
            ASSERT_TRUE(shown == full) << "tick " << t << ", first difference at "
                                       << FirstDifference(shown, full);
        }
        // The game went through all three kinds of frame.
        EXPECT_GT(quiet, 0);
        EXPECT_GT(partial, 0);
        EXPECT_GT(whole, 0);
    }
    EXPECT_GT(widenings, 0);
}

struct Scene {
    HeadlessFrame frame;
    World w = MakeWorld(frame);
    SceneImages images;
    DamageTracker damage{images};
    const QSize client{366, 780};

    Scene() { Load(w); }

    QRegion Tick()
    {
        RunTick(w);
        return damage.Update(w, client);
    }

    // The region the next `n` ticks ask to repaint, all together.
    QRegion Ticks(int n)
    {
        QRegion all;
        for (int i = 0; i < n; ++i)
            all += Tick();
        return all;
    }
};

TEST(SceneDamage, NothingIsRepaintedWhileNothingMoves)
{
    Scene s;
    EXPECT_EQ(s.Tick(), QRegion(0, 0, 366, 780)) << "the first frame is painted whole";
    EXPECT_TRUE(s.Ticks(200).isEmpty()) << "the title sheet";

    ClickStart(s.w);
    EXPECT_FALSE(s.Tick().isEmpty()) << "how to play comes up";
    EXPECT_TRUE(s.Ticks(200).isEmpty()) << "how to play";

    ClickStart(s.w);
    EXPECT_FALSE(s.Ticks(30).isEmpty()) << "play";
    KeyDown(s.w, kKeySpace);
    KeyUp(s.w, kKeySpace);
    s.Tick();
    EXPECT_TRUE(s.Ticks(200).isEmpty()) << "a pause";
    KeyDown(s.w, kKeySpace);
    KeyUp(s.w, kKeySpace);
    EXPECT_FALSE(s.Ticks(10).isEmpty()) << "play again";

    // The player falls out; once the fall has ended, an ended game is still.
    s.w.shpPlayer.Top = 20000;
    for (int i = 0; i < 2000 && !s.w.cmdStart.Visible; ++i)
        s.Tick();
    ASSERT_TRUE(s.w.cmdStart.Visible);
    s.Ticks(400);
    EXPECT_TRUE(s.Ticks(200).isEmpty()) << "an ended game";

    s.damage.Invalidate();
    EXPECT_EQ(s.Tick(), QRegion(0, 0, 366, 780));
}

// A tick in which only the ball moved repaints the ball's old and new places
// and nothing else.
TEST(SceneDamage, OnlyTheBallsOldAndNewPlacesWhenOnlyTheBallMoves)
{
    Scene s;
    ClickStart(s.w);
    ClickStart(s.w);
    s.Tick();
    int checked = 0;
    for (int i = 0; i < 60; ++i) {
        const Image before = s.w.imgPlayer;
        const double score = s.w.state.Score;
        const QRegion changed = s.Tick();
        const Image& after = s.w.imgPlayer;
        if (s.w.state.Score != score)
            continue;  // a scroll moves everything
        const auto place = [](const Image& i) {
            return QRect(static_cast<int>(std::lround(i.Left / 15)), static_cast<int>(std::lround(i.Top / 15)), 33,
                         33);
        };
        // Nothing at all when the ball moved less than a pixel.
        const QRegion want = place(before) == place(after)
                                 ? QRegion()
                                 : (QRegion(place(before)) + place(after)) & QRect(0, 0, 366, 780);
        EXPECT_EQ(changed, want) << "tick " << i;
        ++checked;
    }
    EXPECT_GT(checked, 10);
}

// The window asks for no repaint at all on the title sheet, and for a small
// one when the ball moves.
TEST_F(WindowTest, RepaintsOnlyWhatChanged)
{
    struct Painted : QObject {
        long long pixels = 0;
        int paints = 0;
        void Reset() { pixels = 0, paints = 0; }
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint) {
                ++paints;
                for (const QRect& r : static_cast<QPaintEvent*>(e)->region())
                    pixels += static_cast<long long>(r.width()) * r.height();
            }
            return false;
        }
    } painted;
    win->scene()->installEventFilter(&painted);
    const auto tickAndPaint = [&](int n) {
        painted.Reset();
        for (int i = 0; i < n; ++i) {
            win->Tick();
            QCoreApplication::processEvents();
        }
    };
    tickAndPaint(3);
    tickAndPaint(50);
    EXPECT_EQ(painted.paints, 0) << "the title sheet";

    win->startButton()->click();
    win->startButton()->click();
    tickAndPaint(3);
    tickAndPaint(20);
    EXPECT_GT(painted.paints, 0);
    EXPECT_LT(painted.pixels, 20 * 366 * 780 / 4) << "a quarter of the frame a tick at most";
    win->scene()->removeEventFilter(&painted);
}

}  // namespace
}  // namespace vz::desktop
