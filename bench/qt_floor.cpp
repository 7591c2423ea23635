// SPDX-License-Identifier: MIT
// What any Qt window that shows a moving ball costs on this machine, with no
// game in it: a main window of the game's size with a menu bar, whose one
// opaque widget moves a ball-sized square on the tick grid and asks for a
// repaint of its old and new places only, every tick. With --widen it also
// widens the window by a pixel every tenth tick, about as often as a climb
// widens the game's. Its CPU, read from outside like the game's, is the floor
// under the game's CPU in play: the timer, the event loop, the paint and the
// display server's round trips, which no game drawn with Qt can go below.
//
//   vz-bench-qt-floor [--widen] [--seconds S]
// "measuring" on standard output marks the start of the measured seconds;
// at the end it prints the same name=value lines as vz-bench-window for the
// tick rate and the in-process CPU.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include "bench/timing.h"

namespace {

constexpr int kWidth = 366, kHeight = 780;  // the game's client area at load
constexpr int kBall = 33;                    // the player's face
constexpr int kWidenEvery = 10;              // ticks

double CpuSeconds()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) * 1e-6;
}

class Ball final : public QWidget {
public:
    Ball()
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFixedSize(kWidth, kHeight);
    }

    // One tick: the ball moves three pixels along a zigzag.
    void Step(bool widen)
    {
        const QRect old = Place();
        ++ticks_;
        update(QRegion(old) + Place());
        if (widen && ticks_ % kWidenEvery == 0)
            setFixedWidth(width() + 1);
    }

    long long ticks() const { return ticks_; }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QPainter p(this);
        p.setClipRegion(e->region());
        p.fillRect(rect(), QColor(0, 200, 255));
        p.setBrush(Qt::red);
        p.drawEllipse(Place());
    }

private:
    QRect Place() const
    {
        const int span = kWidth - kBall, x = int((ticks_ * 3) % (2 * span));
        return {x < span ? x : 2 * span - x, kHeight / 2, kBall, kBall};
    }

    long long ticks_ = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    bool widen = false;
    double seconds = 10;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--widen") == 0) {
            widen = true;
        } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: vz-bench-qt-floor [--widen] [--seconds S]\n");
            return 2;
        }
    }
    if (!(seconds > 0)) {
        std::fprintf(stderr, "vz-bench-qt-floor: --seconds wants a positive number\n");
        return 2;
    }

    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("Game"));
    auto* ball = new Ball;
    window.setCentralWidget(ball);
    window.show();

    // The game's grid: absolute times, so late wake-ups do not add up.
    const std::int64_t period = vz::bench::kTickPeriodNs;
    std::int64_t next = 0, start = 0, end = 0;
    double cpu0 = 0;
    long long tick0 = 0;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    auto arm = [&] {
        const std::int64_t wait = next - vz::bench::MonotonicNs();
        timer.start(int(wait > 0 ? (wait + 999'999) / 1'000'000 : 0));
    };
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const std::int64_t now = vz::bench::MonotonicNs();
        while (next <= now) {
            next += period;
            ball->Step(widen);
        }
        if (now >= end) {
            const double s = double(now - start) * 1e-9;
            std::printf("tick_rate=%.3f\n", double(ball->ticks() - tick0) / s);
            std::printf("cpu_pct=%.2f\n", 100 * (CpuSeconds() - cpu0) / s);
            app.quit();
            return;
        }
        arm();
    });
    // A second to settle once shown, as the window bench does.
    QTimer::singleShot(1000, [&] {
        std::printf("measuring\n");
        std::fflush(stdout);
        start = vz::bench::MonotonicNs();
        end = start + std::int64_t(seconds * 1e9);
        next = start + period;
        cpu0 = CpuSeconds();
        tick0 = ball->ticks();
        arm();
    });
    return app.exec();
}
