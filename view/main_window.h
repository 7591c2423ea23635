// SPDX-License-Identifier: MIT
// The game's one window: the scene, the Start button, the Game menu, the
// keys and the notice box. Where the real window stands is its placement's
// job (view/window_placement.h), when the ticks run the tick scheduler's
// (session/tick_scheduler.h), the game itself the session's.
//
// The world never touches the real window. It reads and writes a frame
// model of its own; between ticks the real window follows the model, and
// what the desktop does to the real window enters the world as a frame
// input. Every input, the player's and the desktop's, reaches the world
// through Take, so a recording of them replays the same game anywhere.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include "core/input.h"
#include "core/window_frame.h"
#include "core/world.h"
#include "session/playback.h"
#include "session/recording.h"
#include "session/script.h"
#include "session/session.h"
#include "session/tick_scheduler.h"
#include "view/key_filter.h"
#include "view/scene_painter.h"
#include "view/window_placement.h"

class QAction;
class QPushButton;

namespace vz::view {

class SceneView;
using session::TickClock;

class MainWindow final : public QMainWindow {
    Q_OBJECT

public:
    using Playback = session::Playback;

    struct Options {
        // Off in tests: nothing ticks unless Tick() is called.
        bool autoTick = true;
        // Twips a logical pixel; 0 picks the smallest from 15 up at which
        // the window fits the screen.
        int twipsPerPixel = 0;
        // Plays these inputs instead of the player's until they run out.
        std::shared_ptr<const Playback> playback{};
        // Where the inputs the world takes are recorded, and its trace.
        session::LineFile* record = nullptr;
        session::LineFile* trace = nullptr;
        // The clock the ticks are paced by; tests pass one of their own.
        std::function<TickClock::Clock::time_point()> now = TickClock::Clock::now;
        // During playback a notice box closes by itself after this long.
        int playbackNoticeMs = 2000;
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

    // One tick, with the inputs due before it, followed by a repaint.
    void Tick();

    // What the tick timer does when it fires: a tick, if one is due by the
    // clock.
    void Pulse();

    // The one door for input into the world: recorded, and ignored while a
    // recording plays (all but Exit).
    void Take(const Input& in);

    World& world() { return session_.world(); }
    const World& world() const { return session_.world(); }
    const WindowFrame& frameModel() const { return session_.frame(); }
    const SceneImages& images() const { return images_; }
    QWidget* scene() const;
    QPushButton* startButton() const { return start_; }
    QAction* newGameAction() const { return newGame_; }
    QAction* exitAction() const { return exit_; }
    // The notice box while it is open, otherwise null.
    QMessageBox* notice() const { return notice_; }
    std::int64_t ticks() const { return session_.Ticks(); }
    int twipsPerPixel() const { return placement_.TwipsPerPixel(); }
    bool playing() const { return playing_; }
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
    void ShowNotice(std::string_view text);
    void OnStart();
    void OnNewGame();
    void OnExit();
    void Arm();
    void CatchUp();
    bool QuietAhead();
    void ReleaseHeldKeys();
    void SyncWidgets();
    void LookAtFrame();
    void SetClientSize(QSize size);
    void TakeKeyFocus();
    void DeliverPlayback();
    void EndRecording();

    session::Session session_;
    SceneImages images_;
    KeyFilter keys_;
    QTimer timer_;
    SceneView* scene_ = nullptr;
    QPushButton* start_ = nullptr;
    QAction* newGame_ = nullptr;
    QAction* exit_ = nullptr;
    QPointer<QMessageBox> notice_;
    std::shared_ptr<const Playback> playback_;
    std::function<TickClock::Clock::time_point()> now_;
    int playbackNoticeMs_;

    bool autoTick_;
    bool playing_ = false;
    bool loaded_ = false;
    bool inTick_ = false;   // inside RunTick
    bool ticking_ = false;  // inside Tick, inputs due before it included
    bool releaseAfterTick_ = false;
    bool closing_ = false;
    WindowPlacement placement_;  // where the real window stands, and its density
    session::TickScheduler scheduler_;  // when the ticks run
};

}  // namespace vz::view
