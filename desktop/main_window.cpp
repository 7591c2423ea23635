// SPDX-License-Identifier: MIT
#include "desktop/main_window.h"

#include <optional>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMoveEvent>
#include <QPushButton>
#include <QWindow>

#include "core/flow.h"
#include "desktop/scene_view.h"

namespace vz::desktop {
namespace {

// The keyboard's actions: the arrows and Space play, + and - set the pace
// of a recording played back.
std::optional<host::Action> ActionOf(int qtKey)
{
    using host::Action;
    switch (qtKey) {
    case Qt::Key_Left: return Action::Left;
    case Qt::Key_Up: return Action::Fire;
    case Qt::Key_Right: return Action::Right;
    case Qt::Key_Space: return Action::Pause;
    case Qt::Key_Plus:
    case Qt::Key_Equal: return Action::Faster;
    case Qt::Key_Minus: return Action::Slower;
    // Free while a recording replays, as the arrows and Space are: they
    // move through it.
    case Qt::Key_Comma: return Action::StepBack;
    case Qt::Key_Period: return Action::StepForward;
    case Qt::Key_Home: return Action::ToStart;
    case Qt::Key_End: return Action::ToEnd;
    default: return std::nullopt;
    }
}

}  // namespace

MainWindow::MainWindow(Options options)
    : recording_(std::move(options.recording)),
      now_(std::move(options.now)),
      autoTick_(options.autoTick),
      host_(*this, {.recording = recording_.get(), .speed = options.speed, .at = options.at,
                    .record = options.record, .trace = options.trace}),
      placement_(*this, {options.twipsPerPixel, std::move(options.grabbed), options.autoTick},
                 {[this] { SetClientSize(placement_.ClientSize()); },
                  [this](int width) { scene_->setFixedWidth(width); }, [this] { EnsureLoaded(); }})
{
    setWindowTitle(QStringLiteral("#VODEVEVIZER"));
    // The face at every density it is drawn at, for crisp icons anywhere.
    QIcon icon;
    for (const char* face : {":/assets/player.png", ":/assets/player@2x.png", ":/assets/player@3x.png"})
        icon.addFile(QString::fromLatin1(face));
    setWindowIcon(icon);
    setFocusPolicy(Qt::StrongFocus);

    menuBar()->setNativeMenuBar(false);  // the menu bar belongs to the frame
    QMenu* game = menuBar()->addMenu(QStringLiteral("Game"));
    newGame_ = game->addAction(QStringLiteral("Start New Game"));
    exit_ = game->addAction(QStringLiteral("Exit"));
    connect(newGame_, &QAction::triggered, this, [this] { WakeIn(host_.Command(Input::Kind::MenuStart, now_())); });
    connect(exit_, &QAction::triggered, this, [this] { WakeIn(host_.Command(Input::Kind::MenuExit, now_())); });
    // However a menu closes, the keys go back to the game.
    connect(game, &QMenu::aboutToHide, this, [this] { QTimer::singleShot(0, this, &MainWindow::TakeKeyFocus); });

    scene_ = new SceneView(
        *this, world(), [this]() -> const DrawList& { return host_.Shown(); }, images_,
        [this] { return placement_.TwipsPerPixel(); });
    setCentralWidget(scene_);

    start_ = new QPushButton(QString::fromStdString(world().cmdStart.Caption), scene_);
    // A focused button would swallow the arrows and click on Space; Alt+S
    // still presses it.
    start_->setFocusPolicy(Qt::NoFocus);
    connect(start_, &QPushButton::clicked, this, [this] { WakeIn(host_.Command(Input::Kind::Start, now_())); });

    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &MainWindow::Wake);

    // The game keys belong to the game wherever the focus is, unless a menu
    // is open or the notice box is up.
    qApp->installEventFilter(this);
    SetClientSize(placement_.ClientSize());
}

MainWindow::~MainWindow()
{
    closing_ = true;
    timer_.stop();
    qApp->removeEventFilter(this);
    host_.Close();  // the recording says how many ticks the game ran
}

QWidget* MainWindow::scene() const { return scene_; }

// The window is as large as the scene and the menu bar, and no larger or
// smaller: the player cannot resize it, and tiling window managers float it.
void MainWindow::SetClientSize(QSize size)
{
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    scene_->setFixedSize(size);
    layout()->activate();  // the window takes its new size now, before it is placed
}

void MainWindow::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (placement_.Shown())
        TakeKeyFocus();
}

// A drag of a resting window is heard at once: the ticks due run now, the
// first of them sees the move, and the next comes on the beat.
void MainWindow::moveEvent(QMoveEvent* e)
{
    QMainWindow::moveEvent(e);
    if (host_.Loaded() && !closing_ && host_.Resting())
        LookAtFrame();
}

void MainWindow::EnsureLoaded()
{
    if (host_.Loaded() || closing_)
        return;
    const FrameGeometry atLoad = placement_.Load();
    const TickClock::Clock::time_point now = now_();
    const host::Host::NextWake next = host_.Load(atLoad, placement_.TwipsPerPixel(), now);
    placement_.Start(host_.frame().Geometry());
    WakeIn(next);
}

void MainWindow::Tick()
{
    if (closing_)
        return;
    EnsureLoaded();
    LookAtFrame();
    host_.Tick();
    WakeIn(host_.NextWakeFrom(now_()));
}

void MainWindow::Wake()
{
    if (closing_ || !host_.Loaded())
        return;
    LookAtFrame();
    WakeIn(host_.Wake(now_()));
}

void MainWindow::WakeIn(host::Host::NextWake next)
{
    if (closing_ || !autoTick_)
        return;
    if (next)
        timer_.start(*next);
    else
        timer_.stop();
}

// What the desktop did to the real window since the last look.
void MainWindow::LookAtFrame()
{
    const WindowPlacement::Look look = placement_.LookAtFrame();
    if (look.held)
        WakeIn(host_.FrameHeld(now_()));
    else if (look.moved)
        WakeIn(host_.FrameMoved(*look.moved, now_()));
}

draw::ClientArea MainWindow::Area() const { return scene_->Area(); }

void MainWindow::Show(const DrawList& shown, const DrawList& next, bool whole)
{
    const draw::DeviceRect& b = next.start.box;
    if (whole || !(b == shown.start.box))
        start_->setGeometry(b.left, b.top, b.width, b.height);
    if (start_->isVisible() != next.start.shown)
        start_->setVisible(next.start.shown);
    scene_->Show(shown, next, whole);
}

// The box holds the game, not the window: it is not modal, the ticks wait
// for it, and closing the window still ends the program at once.
void MainWindow::OpenNotice(std::string_view text)
{
    auto* box = new QMessageBox(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(),
                                QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                                QMessageBox::Ok, this);
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    notice_ = box;
    connect(box, &QMessageBox::finished, this, [this, box] {
        if (notice_ != box)
            return;
        notice_ = nullptr;
        if (closing_)
            return;
        TakeKeyFocus();
        WakeIn(host_.NoticeClosed(now_()));
    });
    box->show();
}

void MainWindow::CloseNotice()
{
    if (QMessageBox* box = notice_) {
        notice_ = nullptr;
        box->accept();
    }
}

void MainWindow::Follow(const FrameGeometry& model) { placement_.Follow(model); }

// The window shows all of it already: the game, paused or not, at its pace.
void MainWindow::HandedOver() {}
void MainWindow::Paused(bool) {}
void MainWindow::SpeedChanged(double) {}
void MainWindow::Positioned(std::int64_t, bool) {}

void MainWindow::Close() { close(); }

void MainWindow::TakeKeyFocus()
{
    if (closing_)
        return;
    activateWindow();
    setFocus(Qt::OtherFocusReason);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e)
{
    if ((e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) && watched != this &&
        watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this &&
        !QApplication::activePopupWidget() && !notice_) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (ActionOf(k->key()) && !(k->modifiers() & (Qt::AltModifier | Qt::ControlModifier))) {
            // Say, the menu bar kept the focus after a menu closed with
            // Escape: the key is the game's all the same.
            if (e->type() == QEvent::KeyPress)
                keyPressEvent(k);
            else
                keyReleaseEvent(k);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

void MainWindow::keyPressEvent(QKeyEvent* e)
{
    if (!GameKeyEvent(e, true))
        QMainWindow::keyPressEvent(e);
}

void MainWindow::keyReleaseEvent(QKeyEvent* e)
{
    if (!GameKeyEvent(e, false))
        QMainWindow::keyReleaseEvent(e);
}

// A game key goes to the host, whatever holds the keyboard; false for any
// other key.
bool MainWindow::GameKeyEvent(QKeyEvent* e, bool down)
{
    const std::optional<host::Action> action = ActionOf(e->key());
    if (!action)
        return false;
    e->accept();
    if (!closing_)
        WakeIn(host_.Act(*action, down, e->timestamp(), now_()));
    return true;
}

void MainWindow::focusOutEvent(QFocusEvent* e)
{
    if (!closing_)
        WakeIn(host_.FocusLost(now_()));
    QMainWindow::focusOutEvent(e);
}

void MainWindow::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::ActivationChange && !isActiveWindow() && !closing_)
        WakeIn(host_.FocusLost(now_()));
    // A game nobody can see is paused.
    if (e->type() == QEvent::WindowStateChange && isMinimized() && !closing_)
        WakeIn(host_.ViewHidden(now_()));
    QMainWindow::changeEvent(e);
}

void MainWindow::closeEvent(QCloseEvent* e)
{
    closing_ = true;
    timer_.stop();
    placement_.Stop();
    // Closing the window ends the game even with the notice box up.
    host_.Close();
    CloseNotice();
    e->accept();
    QMainWindow::closeEvent(e);
}

}  // namespace vz::desktop
