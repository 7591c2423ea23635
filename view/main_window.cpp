// SPDX-License-Identifier: MIT
#include "view/main_window.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMoveEvent>
#include <QPainter>
#include <QPushButton>
#include <QWindow>

#include "core/flow.h"
#include "core/headless_frame.h"
#include "core/tick.h"
#include "view/scene_damage.h"

namespace vz::view {
namespace {

int GameKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Left: return kKeyLeft;
    case Qt::Key_Up: return kKeyUp;
    case Qt::Key_Right: return kKeyRight;
    case Qt::Key_Space: return kKeySpace;
    default: return -1;
    }
}

}  // namespace

class SceneView final : public QWidget {
public:
    explicit SceneView(MainWindow& owner) : QWidget(&owner), owner_(owner), damage_(owner.images())
    {
        setAttribute(Qt::WA_OpaquePaintEvent);  // the scene covers every pixel
        setFocusPolicy(Qt::NoFocus);
    }

    // Asks for a repaint of what changed since the last call, or of nothing;
    // false for nothing.
    bool ShowChanges()
    {
        const QRegion changed = damage_.Update(owner_.world(), size(), owner_.twipsPerPixel(), devicePixelRatioF());
        if (changed.isEmpty())
            return false;
        update(changed);
        return true;
    }

    // Whether `w` would show exactly what is shown now.
    bool Shows(const World& w) { return damage_.Shows(w, size(), owner_.twipsPerPixel(), devicePixelRatioF()); }

    // The window may have shown a state between two calls (a paint from
    // inside a tick): the next call repaints everything.
    void ForgetShown() { damage_.Invalidate(); }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QPainter p(this);
        p.setClipRegion(e->region());  // the scene skips whatever lies outside
        PaintScene(p, owner_.world(), owner_.images(), size(), owner_.twipsPerPixel());
    }

private:
    MainWindow& owner_;
    SceneDamage damage_;
};

MainWindow::MainWindow(Options options)
    : keys_([this](int code, bool down) { Take(down ? Input::KeyDown(code) : Input::KeyUp(code)); }),
      playback_(std::move(options.playback)),
      now_(std::move(options.now)),
      playbackNoticeMs_(options.playbackNoticeMs),
      autoTick_(options.autoTick),
      placement_(*this, {options.twipsPerPixel, std::move(options.grabbed), options.autoTick},
                 {[this] { SetClientSize(placement_.ClientSize()); },
                  [this](int width) { scene_->setFixedWidth(width); }, [this] { EnsureLoaded(); }}),
      scheduler_(
          [this] {
              Tick();
              return !closing_;
          },
          // A recording that plays shows its inputs on the beat, as they
          // were played.
          [this] { return !playing_ && AtRest(world()); })
{
    if (options.record)
        session_.RecordTo(*options.record, "vodevevizer " VZ_VERSION);
    if (options.trace)
        session_.TraceTo(*options.trace);
    if (playback_)
        session_.Play(playback_->events);
    session_.OnNotice([this](std::string_view text) { ShowNotice(text); });
    playing_ = playback_ != nullptr;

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
    connect(newGame_, &QAction::triggered, this, &MainWindow::OnNewGame);
    connect(exit_, &QAction::triggered, this, &MainWindow::OnExit);
    // However a menu closes, the keys go back to the game.
    connect(game, &QMenu::aboutToHide, this, [this] { QTimer::singleShot(0, this, &MainWindow::TakeKeyFocus); });

    scene_ = new SceneView(*this);
    setCentralWidget(scene_);

    start_ = new QPushButton(QString::fromStdString(world().cmdStart.Caption), scene_);
    // A focused button would swallow the arrows and click on Space; Alt+S
    // still presses it.
    start_->setFocusPolicy(Qt::NoFocus);
    connect(start_, &QPushButton::clicked, this, &MainWindow::OnStart);

    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
        Pulse();
        Arm();
    });

    // The game keys belong to the game wherever the focus is, unless a menu
    // is open or a notice box is up.
    qApp->installEventFilter(this);
    SetClientSize(placement_.ClientSize());
}

MainWindow::~MainWindow()
{
    closing_ = true;
    timer_.stop();
    qApp->removeEventFilter(this);
    EndRecording();
}

// The recording says how many ticks the game ran, once the last one ended.
void MainWindow::EndRecording()
{
    if (!inTick_)
        session_.End();
}

QWidget* MainWindow::scene() const { return scene_; }

// The window is as large as the scene and the menu bar, and no larger or
// smaller: the player cannot resize it, and tiling window managers float it.
void MainWindow::SetClientSize(QSize size)
{
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    scene_->setFixedSize(size);
    const Button& b = world().cmdStart;
    start_->setGeometry(placement_.ToPixels(b.Left), placement_.ToPixels(b.Top), placement_.ToPixels(b.Width),
                        placement_.ToPixels(b.Height));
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
    if (!loaded_ || ticking_ || closing_ || !scheduler_.Resting())
        return;
    CatchUp();
    scheduler_.WakeOnBeat();
    Arm();
}

void MainWindow::EnsureLoaded()
{
    if (loaded_)
        return;
    loaded_ = true;
    const FrameGeometry atLoad = placement_.Load();
    if (playback_)
        session_.Load(playback_->frame, playback_->twipsPerPixel);
    else
        session_.Load(atLoad, placement_.TwipsPerPixel());
    placement_.Start(session_.frame().Geometry());
    SyncWidgets();
    scene_->ShowChanges();
    scheduler_.Start(now_());
    Arm();
}

void MainWindow::Take(const Input& in)
{
    if (!loaded_ || closing_ || inTick_)
        return;
    if (playing_ && in.kind != Input::Kind::MenuExit)
        return;  // the recording plays; the player watches
    // Ticks held back while the world rested come first: the input lands
    // after as many ticks as it would have on the beat.
    if (!ticking_)
        CatchUp();
    if (closing_)
        return;
    if (!session_.Take(in)) {
        close();  // "Exit"
        return;
    }
    SyncWidgets();
    scene_->ShowChanges();
    scheduler_.InputTaken();  // the tick after an input comes on the beat, resting or not
    Arm();
}

void MainWindow::DeliverPlayback()
{
    if (!playing_)
        return;
    if (!session_.DeliverDue()) {
        close();
        return;
    }
    if (!session_.Playing())
        playing_ = false;  // the player takes over from here
}

void MainWindow::LookAtFrame()
{
    const WindowPlacement::Look look = placement_.LookAtFrame();
    if (look.held)
        scheduler_.WakeOnBeat();  // the release is seen within a tick
    else if (look.moved && !playing_)
        Take(Input::Reframe(*look.moved));
}

void MainWindow::ShowNotice(std::string_view text)
{
    // Called from inside a tick; the single-shot timer is not armed now, and
    // stays off until the box is closed. The box holds the game, not the
    // window: closing the window still ends the program at once.
    timer_.stop();
    QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(),
                    QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                    QMessageBox::Ok, this);
    box.setWindowModality(Qt::NonModal);
    notice_ = &box;
    if (playback_ && playing_)
        QTimer::singleShot(playbackNoticeMs_, &box, &QMessageBox::accept);
    QEventLoop loop;
    connect(&box, &QMessageBox::finished, &loop, &QEventLoop::quit);
    box.show();
    if (!closing_)
        loop.exec();
    notice_ = nullptr;
    scene_->ForgetShown();  // painted mid-tick while the box was up
    if (closing_)
        return;
    TakeKeyFocus();
    // The box held the game still; pick up the beat from now.
    scheduler_.Resync(now_());
}

void MainWindow::Tick()
{
    if (closing_ || ticking_)
        return;
    ticking_ = true;
    struct Done {
        bool& ticking;
        ~Done() { ticking = false; }
    } done{ticking_};
    scheduler_.TickBegins();
    EnsureLoaded();
    LookAtFrame();
    keys_.Flush();
    DeliverPlayback();
    if (closing_)
        return;
    inTick_ = true;
    session_.Tick();  // its trace line too
    inTick_ = false;
    if (closing_) {
        EndRecording();  // closed while the notice box held this tick
        return;
    }
    placement_.Follow(session_.frame().Geometry());
    if (releaseAfterTick_) {
        releaseAfterTick_ = false;
        keys_.ReleaseAll();
    }
    SyncWidgets();
    scheduler_.TickEnded();
    // A batch of ticks that change nothing on screen is painted once it is
    // over: working out each tick's frame in it would be wasted.
    if (scheduler_.InBatch(now_()))
        return;
    scheduler_.Shown(scene_->ShowChanges(), [this] { return QuietAhead(); });
}

// Whether the next ticks, with no input, change nothing the player can see:
// a dead face falling out of sight, say. They are tried on a copy of the
// world in a frame of its own, so nothing reaches the window or the trace.
bool MainWindow::QuietAhead()
{
    if (playing_ || keys_.Holding() || releaseAfterTick_)
        return false;  // an input is due at a tick of its own
    const WindowFrame& model = session_.frame();
    HeadlessFrame frame(model.Width(), model.Height(), model.Left(), model.TwipsPerPixel());
    World ahead = world();
    ahead.frame = &frame;
    for (int k = 0; k < session::TickScheduler::kQuietTicks; ++k) {
        RunTick(ahead);
        if (frame.Notices() != 0 || !(frame.Geometry() == model.Geometry()) ||
            ahead.cmdStart.Visible != world().cmdStart.Visible || ahead.ExitRequested || !scene_->Shows(ahead))
            return false;
    }
    return true;
}

void MainWindow::Pulse()
{
    if (closing_ || !loaded_ || ticking_)
        return;
    scheduler_.Pulse(now_());  // a notice box inside resynchronises the clock
}

// Ticks that change nothing on screen run in a batch, every tick that fell
// due on the grid, so that a still window wakes a few times a second only.
void MainWindow::CatchUp() { scheduler_.CatchUp(now_()); }

void MainWindow::Arm()
{
    if (closing_ || !autoTick_)
        return;
    timer_.start(scheduler_.WakeInMs(now_()));
}

void MainWindow::OnStart() { Take({Input::Kind::Start}); }

void MainWindow::OnNewGame() { Take({Input::Kind::MenuStart}); }

void MainWindow::OnExit()
{
    if (!loaded_ || inTick_) {
        close();  // nothing for the world to take: just go
        return;
    }
    Take({Input::Kind::MenuExit});
}

void MainWindow::SyncWidgets()
{
    if (start_->isVisible() != world().cmdStart.Visible)
        start_->setVisible(world().cmdStart.Visible);
}

void MainWindow::TakeKeyFocus()
{
    if (closing_)
        return;
    activateWindow();
    setFocus(Qt::OtherFocusReason);
}

void MainWindow::ReleaseHeldKeys()
{
    // Never in the middle of a tick: the world takes input between ticks.
    if (inTick_)
        releaseAfterTick_ = true;
    else
        keys_.ReleaseAll();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e)
{
    if ((e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) && watched != this &&
        watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this &&
        !QApplication::activePopupWidget() && !notice_) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (GameKey(k->key()) >= 0 && !(k->modifiers() & (Qt::AltModifier | Qt::ControlModifier))) {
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
    const int code = GameKey(e->key());
    if (code < 0) {
        QMainWindow::keyPressEvent(e);
        return;
    }
    e->accept();
    if (inTick_ || closing_ || !loaded_)
        return;  // meant for the notice box
    keys_.Press(code, e->timestamp());
}

void MainWindow::keyReleaseEvent(QKeyEvent* e)
{
    const int code = GameKey(e->key());
    if (code < 0) {
        QMainWindow::keyReleaseEvent(e);
        return;
    }
    e->accept();
    if (!loaded_)
        return;
    if (inTick_) {
        releaseAfterTick_ = true;
        return;
    }
    // Held back for the next tick, as an input: after the ticks due before
    // it, and that tick on the beat.
    if (!ticking_)
        CatchUp();
    keys_.Release(code, e->timestamp());
    scheduler_.InputTaken();
    Arm();
}

void MainWindow::focusOutEvent(QFocusEvent* e)
{
    ReleaseHeldKeys();
    QMainWindow::focusOutEvent(e);
}

void MainWindow::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::ActivationChange && !isActiveWindow())
        ReleaseHeldKeys();
    QMainWindow::changeEvent(e);
}

void MainWindow::closeEvent(QCloseEvent* e)
{
    closing_ = true;
    timer_.stop();
    placement_.Stop();
    // Closing the window ends the game even with the notice box open; its
    // tick finishes when the box's loop returns, and no other tick follows.
    if (notice_)
        notice_->reject();
    EndRecording();
    e->accept();
    QMainWindow::closeEvent(e);
}

}  // namespace vz::view
