// SPDX-License-Identifier: MIT
// The game's window under a real display server (Xvfb in scripts/bench.sh):
// the tick rate over 10 seconds and the spread of tick intervals, the
// process's CPU use, the time from start to the first frame, peak resident
// memory, how long the window's own paints take and how much they cover.
//
//   vz-bench-window [--mode play|title|pause|ended] [--seconds S]
//
// It builds the same MainWindow as the game and only watches it: an event
// filter on the application timestamps the tick timer's events and the
// scene's paints. In play mode the bench player starts a game with the Start
// button and plays it with key events sent to the window, as a person would.
// In pause mode it plays a second, then presses Space; in ended mode it
// plays a second, then drops the ball out of the window and waits for the
// game to end. "measuring" on standard output marks the start of the
// measured seconds, for a caller that watches the process from outside.
// Prints one `name=value` line per figure; VZ_BENCH_SLOW=1 also lists every
// paint over 2 ms on standard error.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include "bench/bot.h"
#include "bench/timing.h"
#include "core/flow.h"
#include "desktop/main_window.h"

namespace {

using vz::desktop::MainWindow;

using vz::bench::MonotonicNs;
using vz::bench::Quantile;

double CpuSeconds()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) * 1e-6;
}

// Peak resident set, in MiB.
double PeakRssMb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return -1;
}

int QtKey(int gameKey)
{
    switch (gameKey) {
    case vz::kKeyLeft: return Qt::Key_Left;
    case vz::kKeyRight: return Qt::Key_Right;
    case vz::kKeyUp: return Qt::Key_Up;
    default: return Qt::Key_Space;
    }
}

enum class Mode { Play, Title, Pause, Ended };

const char* Name(Mode m)
{
    switch (m) {
    case Mode::Play: return "play";
    case Mode::Title: return "title";
    case Mode::Pause: return "pause";
    case Mode::Ended: return "ended";
    }
    return "?";
}

class Watcher : public QObject {
public:
    Watcher(MainWindow& window, std::int64_t t0, Mode mode, double seconds)
        : window_(window), t0_(t0), mode_(mode), play_(mode != Mode::Title), seconds_(seconds)
    {
    }

protected:
    // Installed on the application: sees the tick timer's events and the
    // scene's paints, hands each to its receiver itself and notes when it
    // began and ended.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Timer && qobject_cast<QTimer*>(watched)) {
            const std::int64_t before = window_.ticks();
            const std::int64_t begin = MonotonicNs();
            watched->event(e);
            if (window_.ticks() != before)
                OnTick(begin, window_.ticks());
            return true;
        }
        if (e->type() == QEvent::Resize && watched == window_.scene() && startNs_ >= 0)
            ++resizes_;
        if (e->type() != QEvent::Paint || watched != window_.scene())
            return false;
        const QRegion region = static_cast<QPaintEvent*>(e)->region();
        const std::int64_t begin = MonotonicNs();
        watched->event(e);  // the scene's own paint, timed
        const std::int64_t end = MonotonicNs();
        OnPaint(begin, end, region);
        return true;
    }

private:
    // A tick began at `begin`; `ticks` have now run.
    void OnTick(std::int64_t begin, std::uint64_t ticks)
    {
        if (steering_)
            Steer(ticks);
        if (!armed_ || (mode_ == Mode::Play && window_.world().state.GameMode != vz::kPlaying))
            return;
        if (startNs_ < 0) {
            startNs_ = begin;
            startTicks_ = ticks;
            startCpu_ = CpuSeconds();
            lastTickNs_ = begin;
            std::printf("measuring\n");
            std::fflush(stdout);
            return;
        }
        intervals_.push_back(double(begin - lastTickNs_) * 1e-6);
        lastTickNs_ = begin;
        if (double(begin - startNs_) * 1e-9 >= seconds_)
            Finish(begin, ticks);
    }

    void OnPaint(std::int64_t begin, std::int64_t end, const QRegion& region)
    {
        const std::uint64_t ticks = window_.ticks();
        if (firstFrame_ < 0) {
            firstFrame_ = end;
            if (QBackingStore* store = window_.backingStore())
                if (auto* image = dynamic_cast<QImage*>(store->paintDevice()))
                    storeFormat_ = image->format();
            // Let start-up settle, then play (or watch the title screen).
            QTimer::singleShot(500, &window_, [this] { Begin(); });
        }
        if (startNs_ >= 0) {
            for (const QRect& r : region)
                paintedPixels_ += double(r.width()) * r.height();
            ++paintEvents_;
        }
        if (ticks == lastPaintTicks_)
            return;  // a repaint without a tick (a click, an expose)
        lastPaintTicks_ = ticks;
        if (startNs_ >= 0) {
            paints_.push_back(double(end - begin) * 1e-3);
            if (end - begin > 2'000'000) {
                ++slowPaints_;
                if (std::getenv("VZ_BENCH_SLOW"))
                    std::fprintf(stderr, "slow paint: %.2f ms after tick %llu, width %d px\n",
                                 double(end - begin) * 1e-6, static_cast<unsigned long long>(ticks),
                                 window_.scene()->width());
            }
            if (lastPaintNs_ > 0)
                paintIntervals_.push_back(double(begin - lastPaintNs_) * 1e-6);
            lastPaintNs_ = begin;
        }
    }

    // Starts the mode's scene, then the measured seconds.
    void Begin()
    {
        if (!play_) {
            armed_ = true;
            return;
        }
        window_.startButton()->click();  // how to play
        window_.startButton()->click();  // the game
        steering_ = true;
        if (mode_ == Mode::Play) {
            armed_ = true;
            return;
        }
        QTimer::singleShot(1000, &window_, [this] {
            steering_ = false;
            Key(QEvent::KeyRelease, Qt::Key_Left);
            Key(QEvent::KeyRelease, Qt::Key_Right);
            Key(QEvent::KeyRelease, Qt::Key_Up);
            if (mode_ == Mode::Pause) {
                Key(QEvent::KeyPress, Qt::Key_Space);
                Key(QEvent::KeyRelease, Qt::Key_Space);
            } else {
                window_.world().shpPlayer.Top = 1e5f;  // falls out: the game ends
            }
            // Whatever was moving comes to rest first.
            QTimer::singleShot(1500, &window_, [this] { armed_ = true; });
        });
    }

    void Key(QEvent::Type type, int key)
    {
        auto* ev = new QKeyEvent(type, key, Qt::NoModifier);
        ev->setTimestamp(++keyStamp_);
        QCoreApplication::postEvent(window_.windowHandle(), ev);
    }

    // The bench player's input for the next tick, as key events and clicks
    // delivered to the window like a person's.
    void Steer(std::uint64_t ticks)
    {
        inputs_.clear();
        bot_.Decide(std::int64_t(ticks), window_.world(), inputs_);
        for (const vz::Input& in : inputs_) {
            if (in.kind == vz::Input::Kind::Down || in.kind == vz::Input::Kind::Up) {
                Key(in.kind == vz::Input::Kind::Down ? QEvent::KeyPress : QEvent::KeyRelease,
                    QtKey(in.key));
            } else {
                QMetaObject::invokeMethod(window_.startButton(), &QPushButton::click,
                                          Qt::QueuedConnection);
            }
        }
    }

    void Finish(std::int64_t now, std::uint64_t ticks)
    {
        const double wall = double(now - startNs_) * 1e-9;
        const double cpu = CpuSeconds() - startCpu_;
        const double ran = double(ticks - startTicks_);
        const double area = double(window_.scene()->width()) * window_.scene()->height();
        std::printf("mode=%s\n", Name(mode_));
        std::printf("first_frame_ms=%.1f\n", double(firstFrame_ - t0_) * 1e-6);
        std::printf("seconds=%.3f\n", wall);
        std::printf("ticks=%llu\n", static_cast<unsigned long long>(ticks - startTicks_));
        std::printf("tick_rate=%.3f\n", double(ticks - startTicks_) / wall);
        std::printf("interval_median_ms=%.3f\n", Quantile(intervals_, 0.5));
        std::printf("interval_p99_ms=%.3f\n", Quantile(intervals_, 0.99));
        std::printf("interval_worst_ms=%.3f\n",
                    intervals_.empty() ? 0.0 : *std::max_element(intervals_.begin(), intervals_.end()));
        std::printf("interval_best_ms=%.3f\n",
                    intervals_.empty() ? 0.0 : *std::min_element(intervals_.begin(), intervals_.end()));
        std::printf("within_2ms_pct=%.2f\n", vz::bench::OnTimePct(intervals_));
        std::printf("paint_interval_p99_ms=%.3f\n", Quantile(paintIntervals_, 0.99));
        std::printf("paints=%lld\n", paintEvents_);
        std::printf("repainted_px_per_tick=%.0f\n", ran > 0 ? paintedPixels_ / ran : 0.0);
        std::printf("repainted_pct=%.2f\n", ran > 0 ? 100 * paintedPixels_ / ran / area : 0.0);
        std::printf("paints_over_2ms=%lld\n", slowPaints_);
        std::printf("scene_resizes=%lld\n", resizes_);
        std::printf("cpu_pct=%.2f\n", 100.0 * cpu / wall);
        std::printf("paint_median_us=%.1f\n", Quantile(paints_, 0.5));
        std::printf("paint_p99_us=%.1f\n", Quantile(paints_, 0.99));
        std::printf("score=%.0f\n", window_.world().state.Score);
        std::printf("backing_store_format=%d\n", storeFormat_);
        std::printf("peak_rss_mb=%.1f\n", PeakRssMb());
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }

    MainWindow& window_;
    std::int64_t t0_;
    Mode mode_;
    bool play_;  // a game is started
    double seconds_;
    bool armed_ = false;
    bool steering_ = false;  // the bench player has the keys
    long long paintEvents_ = 0;
    double paintedPixels_ = 0;
    std::int64_t firstFrame_ = -1;
    std::uint64_t lastPaintTicks_ = ~std::uint64_t(0);
    std::int64_t startNs_ = -1, lastTickNs_ = 0, lastPaintNs_ = 0;
    std::uint64_t startTicks_ = 0;
    double startCpu_ = 0;
    int storeFormat_ = -1;  // QImage::Format of the window's backing store
    long long slowPaints_ = 0, resizes_ = 0;
    unsigned long keyStamp_ = 1000;
    std::vector<double> intervals_, paints_, paintIntervals_;
    vz::bench::Bot bot_;
    std::vector<vz::Input> inputs_;
};

}  // namespace

int main(int argc, char** argv)
{
    // Start-up is timed from before the program image loads: the first run
    // notes the clock and replaces itself with a fresh copy, which then
    // loads Qt and everything else exactly as the game does.
    if (!std::getenv("VZ_BENCH_T0_NS")) {
        setenv("VZ_BENCH_T0_NS", std::to_string(MonotonicNs()).c_str(), 1);
        execv("/proc/self/exe", argv);
        std::perror("vz-bench-window: exec");
        return 1;
    }
    const std::int64_t t0 = std::atoll(std::getenv("VZ_BENCH_T0_NS"));

    Mode mode = Mode::Play;
    double seconds = 10;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--mode") == 0) {
            for (Mode m : {Mode::Play, Mode::Title, Mode::Pause, Mode::Ended})
                if (std::strcmp(argv[i + 1], Name(m)) == 0)
                    mode = m;
        } else if (std::strcmp(argv[i], "--seconds") == 0) {
            seconds = std::atof(argv[i + 1]);
        }
    }

    QApplication app(argc, argv);
    MainWindow window;
    Watcher watcher(window, t0, mode, seconds);
    app.installEventFilter(&watcher);
    window.show();
    // Nothing should take this long; a stuck run still ends.
    QTimer::singleShot(int(seconds * 1000) + 30000, &app, [] {
        std::fprintf(stderr, "vz-bench-window: timed out\n");
        QCoreApplication::exit(3);
    });
    return app.exec();
}
