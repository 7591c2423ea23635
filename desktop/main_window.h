// SPDX-License-Identifier: MIT
// The game's one window: the scene, the Start button, the Game menu, the
// keys and the notice box. It only moves events in and pixels out: the
// game and its loop are the host's (host/host.h), where the real window
// stands is its placement's (desktop/window_placement.h).
//
// The world never touches the real window. It reads and writes a frame
// model of its own; between ticks the real window follows the model, and
// what the desktop does to the real window reaches the host as a frame
// moved or held, so a recording of it replays the same game anywhere.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include "core/world.h"
#include "desktop/scene_painter.h"
#include "desktop/window_placement.h"
#include "host/host.h"
#include "session/recording.h"
#include "session/recorder.h"

class QAction;
class QPushButton;

namespace vz::desktop {

class SceneView;
using host::TickClock;

class MainWindow final : public QMainWindow, private host::Platform {
    Q_OBJECT

public:
    struct Options {
        // Off in tests: nothing ticks unless Tick() is called.
        bool autoTick = true;
        // Twips a logical pixel; 0 picks the smallest from 15 up at which
        // the window fits the screen.
        int twipsPerPixel = 0;
        // Replays this recording instead of the player's input until its
        // events run out, this many times as fast as it was played.
        std::shared_ptr<const session::Recording> recording{};
        double speed = 1;
        // The recording opens paused at this tick.
        std::optional<std::int64_t> at{};
        // Where the inputs the world takes are recorded, and its trace.
        session::LineFile* record = nullptr;
        session::LineFile* trace = nullptr;
        // The clock the ticks are paced by; tests pass one of their own.
        std::function<TickClock::Clock::time_point()> now = TickClock::Clock::now;
        // Whether the desktop holds the pointer or the keyboard (a mouse
        // button down, a move from the keyboard); unset: the display says.
        std::function<bool()> grabbed{};
    };

    explicit MainWindow(Options options);
    MainWindow() : MainWindow(Options{}) {}
    ~MainWindow() override;

    // Runs the world's Load event, once. The window does it once the window
    // manager has framed it, so that the frame the world records is the one
    // the player sees.
    void EnsureLoaded();
    // One tick now, with the inputs due before it, whatever the clock says.
    void Tick();
    // What the tick timer does when it fires: the ticks due, if any.
    void Wake();

    World& world() { return host_.world(); }
    const World& world() const { return host_.world(); }
    const WindowFrame& frameModel() const { return host_.frame(); }
    const SceneImages& images() const { return images_; }
    QWidget* scene() const;
    QPushButton* startButton() const { return start_; }
    QAction* newGameAction() const { return newGame_; }
    QAction* exitAction() const { return exit_; }
    // The notice box while it is up, otherwise null.
    QMessageBox* notice() const { return notice_; }
    std::int64_t ticks() const { return host_.Ticks(); }
    int twipsPerPixel() const { return placement_.TwipsPerPixel(); }
    bool replaying() const { return host_.Replaying(); }
    // The real window's outer frame, in pixels.
    PixelFrame RealFrame() const { return placement_.RealFrame(); }
    // Whether the player holds the window (drags it with the mouse).
    bool held() const { return placement_.Held(); }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // What the host asks of the window.
    draw::ClientArea Area() const override;
    void Show(const DrawList& shown, const DrawList& next, bool whole) override;
    void OpenNotice(std::string_view text) override;
    void CloseNotice() override;
    void Follow(const FrameGeometry& model) override;
    void Close() override;
    void HandedOver() override;
    void Paused(bool paused) override;
    void SpeedChanged(double speed) override;
    void Positioned(std::int64_t ticks, bool paused) override;

    // Sleeps until the host wants to be woken, if it does: the timer is
    // set for it.
    void WakeIn(host::Host::NextWake next);
    void LookAtFrame();
    bool GameKeyEvent(QKeyEvent* e, bool down);
    void SetClientSize(QSize size);
    void TakeKeyFocus();

    SceneImages images_;
    std::shared_ptr<const session::Recording> recording_;
    std::function<TickClock::Clock::time_point()> now_;
    bool autoTick_;
    bool closing_ = false;
    host::Host host_;
    QTimer timer_;
    SceneView* scene_ = nullptr;
    QPushButton* start_ = nullptr;
    QAction* newGame_ = nullptr;
    QAction* exit_ = nullptr;
    QPointer<QMessageBox> notice_;
    WindowPlacement placement_;  // where the real window stands, and its density
};

}  // namespace vz::desktop
