// SPDX-License-Identifier: MIT
// The game's one window: the scene, the Start button, the Game menu, the
// keys, the tick timer and the notice box. It is also the world's window
// frame: the world reads and sets the real window's outer geometry.
#pragma once

#include <cstdint>
#include <string_view>

#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include "core/window_frame.h"
#include "core/world.h"
#include "view/key_filter.h"
#include "view/scene_painter.h"
#include "view/tick_clock.h"

class QAction;
class QPushButton;

namespace vz::view {

class SceneView;

class MainWindow final : public QMainWindow, public WindowFrame {
    Q_OBJECT

public:
    struct Options {
        // Off in tests: nothing ticks unless Tick() is called.
        bool autoTick = true;
    };

    explicit MainWindow(Options options);
    MainWindow() : MainWindow(Options{}) {}
    ~MainWindow() override;

    // The outer frame, in twips. Left is measured from the left edge of the
    // screen the window first appeared on, so that it fits the world's
    // 16-bit fields however wide the desktop is.
    float Width() const override;
    float Height() const override;
    float Left() const override;
    void SetWidth(float twips) override;
    void SetLeft(float twips) override;
    void ShowNotice(std::string_view text) override;

    // Runs the world's Load event, once. The window does it when it first
    // appears, so that the frame the window manager gave it is the one the
    // world records.
    void EnsureLoaded();

    // One tick, followed by a repaint.
    void Tick();

    World& world() { return world_; }
    const World& world() const { return world_; }
    const SceneImages& images() const { return images_; }
    QWidget* scene() const;
    QPushButton* startButton() const { return start_; }
    QAction* newGameAction() const { return newGame_; }
    QAction* exitAction() const { return exit_; }
    // The notice box while it is open, otherwise null.
    QMessageBox* notice() const { return notice_; }
    std::uint64_t ticks() const { return ticks_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void OnTimer();
    void OnStart();
    void OnNewGame();
    void OnExit();
    void Arm();
    void ReleaseHeldKeys();
    void SyncWidgets();
    QRect FrameRect() const;

    World world_;
    SceneImages images_;
    KeyFilter keys_;
    TickClock clock_;
    QTimer timer_;
    SceneView* scene_ = nullptr;
    QPushButton* start_ = nullptr;
    QAction* newGame_ = nullptr;
    QAction* exit_ = nullptr;
    QPointer<QMessageBox> notice_;

    bool autoTick_;
    bool loaded_ = false;
    bool inTick_ = false;
    bool releaseAfterTick_ = false;
    bool closing_ = false;
    int originX_ = 0;  // screen x, in logical pixels, that Left is measured from
    std::uint64_t ticks_ = 0;
};

}  // namespace vz::view
