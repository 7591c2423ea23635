// Painting one full frame of the scene with PaintScene into an image the
// size of the window's client area, at the start width and at the width of
// a score of 200000, with the title and how-to-play sheets hidden and shown.
// The image and its painter are made once, as the window's backing store
// keeps its image between frames.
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
#include "view/scene_painter.h"

namespace vz::bench {
namespace {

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
    bool sheets;
    bool climbing = false;  // the score, and so the label, changes every frame
};

void Paint(benchmark::State& st, Case c, bool painterPerFrame)
{
    HeadlessFrame frame;
    World w = Busy(frame, c.score);
    // The how-to-play screen: both sheets over the scene.
    w.imgMenu.Visible = c.sheets;
    w.imgHowToPlay.Visible = c.sheets;

    static const view::SceneImages images;  // loaded once, as the window does
    if (!images.Complete()) {
        st.SkipWithError("pictures missing from the build");
        return;
    }
    QImage target(c.client, QImage::Format_RGB32);
    // The first frame scales the stretched pictures; a steady frame does not.
    {
        QPainter warm(&target);
        view::PaintScene(warm, w, images, c.client);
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
            view::PaintScene(p, w, images, c.client);
            p.end();
            benchmark::ClobberMemory();
        }
    } else {
        QPainter p(&target);
        for (auto _ : st) {
            advance();
            view::PaintScene(p, w, images, c.client);
            benchmark::ClobberMemory();
        }
    }
}

BENCHMARK_CAPTURE(Paint, start_width_sheets_hidden, Case{kStartClient, 12000, false}, false);
BENCHMARK_CAPTURE(Paint, start_width_sheets_shown, Case{kStartClient, 12000, true}, false);
BENCHMARK_CAPTURE(Paint, start_width_climbing, Case{kStartClient, 12000, false, true}, false);
BENCHMARK_CAPTURE(Paint, score200000_sheets_hidden, Case{kWideClient, 200000, false}, false);
BENCHMARK_CAPTURE(Paint, score200000_sheets_shown, Case{kWideClient, 200000, true}, false);
// As the widget paints: a painter begun on the image every frame.
BENCHMARK_CAPTURE(Paint, start_width_sheets_hidden_new_painter, Case{kStartClient, 12000, false},
                  true);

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
