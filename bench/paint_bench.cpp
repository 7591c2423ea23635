// SPDX-License-Identifier: MIT
// Painting one full frame of the scene with PaintScene into an image the
// size of the window's client area, at the start width and at the width of
// a score of 200000, with the title and how-to-play sheets hidden and shown,
// at device pixel ratios 1 and 2 and at 18 twips a pixel. And the frames of
// a game played by the bench player as the window paints them: only the
// region the scene's damage asks for, over the last frame. The image and its
// painter are made once, as the window's backing store keeps its image
// between frames.
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "core/flow.h"
#include "core/numeric.h"
#include "core/headless_frame.h"
#include "core/tick.h"
#include "bench/bot.h"
#include "draw/draw_list.h"
#include "tests/desktop/damage_tracker.h"
#include "desktop/scene_painter.h"

namespace vz::bench {
namespace {

// The format of the window's backing store on X11 (what the window bench
// reports as backing_store_format).
constexpr QImage::Format kFormat = QImage::Format_ARGB32_Premultiplied;

constexpr QSize kStartClient(366, 780);
// The window is 200000 / 50 = 4000 twips wider at that score: 266.67 px.
constexpr QSize kWideClient(366 + 267, 780);

// A busy moment of play: every kind of scene object on screen at once
// (platforms, 25 bullets, three enemies, shot, missile, mirror, items).
World Busy(HeadlessFrame& frame, double score)
{
    World w = MakeWorld(frame);
    Load(w);
    ClickStart(w);
    ClickStart(w);
    GameState& g = w.state;
    g.Score = score;
    g.EnemyAlive.fill(kTrue);
    g.WideTicks = 300;
    g.WidenerOffered = true;
    g.RingOffered = kTrue;
    g.BalloonOffered = kTrue;
    const float columns[5] = {3250, 3420, 3590, 3760, 3930};
    for (int i = 0; i < kBullets; ++i) {
        w.shpBullet[i].Left = columns[i % 5];
        w.shpBullet[i].Top = 5000 + 1200 * (i / 5) + 60 * (i % 5);
    }
    w.shpMirror.Visible = true;
    w.shpMirror.Left = 3000;
    w.shpMirror.Top = 2000;
    g.ShotSpeedX = 20;
    g.ShotSpeedY = 72;
    g.MissileSpeedX = 15;
    g.MissileSpeedY = 47;
    RunTick(w);  // visibility, the stage colour and the window width follow
    RunTick(w);
    w.lblScore.Caption = std::to_string(static_cast<long long>(score));
    return w;
}

struct Case {
    QSize client;
    double score;
    int sheets;  // 0 none, 1 the title sheet, 2 the how-to-play sheet over it
    bool climbing = false;  // the score, and so the label, changes every frame
    // As in the window: the client area sits below a 22 px menu bar in one
    // backing-store image, and the painter is clipped to it.
    bool inWindow = false;
    qreal ratio = 1;
    int twipsPerPixel = desktop::kTwipsPerPixel;
};

QImage Target(QSize client, qreal ratio, int extraHeight = 0)
{
    QImage img((client + QSize(0, extraHeight)) * ratio, kFormat);
    img.setDevicePixelRatio(ratio);
    return img;
}

const desktop::SceneImages& Images()
{
    static const desktop::SceneImages images;  // loaded once, as the window does
    return images;
}

void Paint(benchmark::State& st, Case c, bool painterPerFrame)
{
    HeadlessFrame frame;
    World w = Busy(frame, c.score);
    w.imgMenu.Visible = c.sheets >= 1;
    w.imgHowToPlay.Visible = c.sheets >= 2;

    const desktop::SceneImages& images = Images();
    if (!images.Complete()) {
        st.SkipWithError("pictures missing from the build");
        return;
    }
    constexpr int kMenuBar = 22;
    QImage target = Target(c.client, c.ratio, c.inWindow ? kMenuBar : 0);
    const int twips = c.twipsPerPixel;
    // The first frame scales the stretched pictures; a steady frame does not.
    {
        QPainter warm(&target);
        desktop::PaintScene(warm, w, images, c.client, twips);
    }
    // A climb's score: a new caption nearly every frame.
    std::vector<std::string> captions;
    for (int i = 0; i < 4096; ++i)
        captions.push_back(std::to_string(static_cast<long long>(c.score) + 37 * i));
    std::size_t next = 0;
    const auto advance = [&] {
        if (c.climbing) {
            w.lblScore.Caption = captions[next];
            next = (next + 1) % captions.size();
        }
    };
    if (painterPerFrame) {
        for (auto _ : st) {
            advance();
            QPainter p(&target);
            desktop::PaintScene(p, w, images, c.client, twips);
            p.end();
            benchmark::ClobberMemory();
        }
    } else {
        QPainter p(&target);
        if (c.inWindow) {
            p.translate(0, kMenuBar);
            p.setClipRect(QRect(QPoint(0, 0), c.client));
        }
        for (auto _ : st) {
            advance();
            desktop::PaintScene(p, w, images, c.client, twips);
            benchmark::ClobberMemory();
        }
    }
}

BENCHMARK_CAPTURE(Paint, start_width_sheets_hidden, Case{kStartClient, 12000, 0}, false);
BENCHMARK_CAPTURE(Paint, start_width_title_sheet, Case{kStartClient, 12000, 1}, false);
BENCHMARK_CAPTURE(Paint, start_width_sheets_shown, Case{kStartClient, 12000, 2}, false);
BENCHMARK_CAPTURE(Paint, start_width_title_sheet_in_window, Case{kStartClient, 12000, 1, false, true},
                  false);
BENCHMARK_CAPTURE(Paint, start_width_sheets_hidden_in_window,
                  Case{kStartClient, 12000, 0, false, true}, false);
BENCHMARK_CAPTURE(Paint, start_width_climbing, Case{kStartClient, 12000, 0, true}, false);
BENCHMARK_CAPTURE(Paint, score200000_sheets_hidden, Case{kWideClient, 200000, 0}, false);
BENCHMARK_CAPTURE(Paint, score200000_sheets_shown, Case{kWideClient, 200000, 2}, false);
// As the widget paints: a painter begun on the image every frame.
BENCHMARK_CAPTURE(Paint, start_width_sheets_hidden_new_painter, Case{kStartClient, 12000, 0}, true);
// Dense screens, and a small screen's 18 twips to the pixel.
BENCHMARK_CAPTURE(Paint, ratio2_sheets_hidden, Case{kStartClient, 12000, 0, false, false, 2}, false);
BENCHMARK_CAPTURE(Paint, ratio2_title_sheet, Case{kStartClient, 12000, 1, false, false, 2}, false);
BENCHMARK_CAPTURE(Paint, ratio2_score200000_sheets_shown, Case{kWideClient, 200000, 2, false, false, 2},
                  false);
BENCHMARK_CAPTURE(Paint, ratio1_5_sheets_hidden, Case{kStartClient, 12000, 0, false, false, 1.5}, false);
BENCHMARK_CAPTURE(Paint, twips18_sheets_hidden, Case{QSize(305, 650), 12000, 0, false, false, 1, 18},
                  false);

// Building the draw list alone, of the busy moment: what every front end
// does before it draws, and the damage does once a tick.
void BuildDrawList(benchmark::State& st, qreal ratio)
{
    HeadlessFrame frame;
    const World w = Busy(frame, 12000);
    desktop::DrawList list;
    for (auto _ : st) {
        list.Build(w, desktop::ClientArea{kStartClient.width(), kStartClient.height(), desktop::kTwipsPerPixel, ratio});
        benchmark::DoNotOptimize(list);
    }
    st.counters["items"] = static_cast<double>(list.Items().size());
}
BENCHMARK_CAPTURE(BuildDrawList, ratio1, 1.0);
BENCHMARK_CAPTURE(BuildDrawList, ratio2, 2.0);

// A game played by the bench player, painted as the window paints it after
// each tick: the damage's region only, over the last frame. The tick and the
// draw list are timed with the paint. Counters: the share of the client area
// repainted a tick, and of ticks that repaint nothing.
void PlayedFrames(benchmark::State& st, qreal ratio)
{
    HeadlessFrame frame;
    World w = MakeWorld(frame);
    Load(w);
    const desktop::SceneImages& images = Images();
    desktop::DamageTracker damage(images);
    bench::Bot bot;
    std::vector<Input> inputs;
    QImage target;
    std::int64_t tick = 0;
    double pixels = 0, area = 0, quiet = 0;
    for (auto _ : st) {
        inputs.clear();
        bot.Decide(tick++, w, inputs);
        for (const Input& in : inputs)
            Deliver(w, in);
        RunTick(w);
        const QSize client(static_cast<int>((frame.Width() - 120) / 15), 780);
        if (target.size() != client * ratio)
            target = Target(client, ratio);
        const QRegion changed = damage.Update(w, client, desktop::kTwipsPerPixel, ratio);
        if (changed.isEmpty()) {
            ++quiet;
        } else {
            QPainter p(&target);
            p.setClipRegion(changed);
            desktop::PaintScene(p, w, images, client);
        }
        for (const QRect& r : changed)
            pixels += double(r.width()) * r.height();
        area += double(client.width()) * client.height();
        benchmark::ClobberMemory();
    }
    st.counters["repainted_pct"] = 100 * pixels / std::max(1.0, area);
    st.counters["quiet_pct"] = 100 * quiet / std::max<double>(1, double(tick));
}
BENCHMARK_CAPTURE(PlayedFrames, ratio1, 1.0)->Iterations(20000);
BENCHMARK_CAPTURE(PlayedFrames, ratio2, 2.0)->Iterations(20000);

}  // namespace
}  // namespace vz::bench

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Painting into an image needs no display; the fonts are the same.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
