// SPDX-License-Identifier: MIT
#include "view/main_window.h"

#include <algorithm>
#include <cmath>
#include <limits>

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
#include <QScreen>
#include <QWindow>

#include "core/flow.h"
#include "core/headless_frame.h"
#include "core/numeric.h"
#include "core/tick.h"
#include "session/trace.h"
#include "view/scene_damage.h"

namespace vz::view {
namespace {

// The client area at load, in twips.
constexpr double kClientWidthTwips = 5490, kClientHeightTwips = 11700;

// The densest a picture may get to fit a tiny screen.
constexpr int kMaxTwipsPerPixel = 60;


// How long the window waits, once shown, for a window manager to frame it;
// without one it is never framed.
constexpr int kFramingWaitMs = 500;
// How long the window waits, before it is first shown, for the window
// manager's estimate of its frame.
constexpr int kFrameEstimateMs = 300;
constexpr int kSettleLookMs = 10;
// Looks at an unchanged frame before it counts as settled.
constexpr int kSettledLooks = 3;

int Pixels(double twips, int twipsPerPixel)
{
    return WholePixels(twips, twipsPerPixel, WindowFrame::kMinPixels, WindowFrame::kMaxPixels);
}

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

const QScreen* ScreenOf(const QWidget& w)
{
    if (const QWindow* h = w.windowHandle(); h && h->screen())
        return h->screen();
    return QGuiApplication::primaryScreen();
}

// The screen's area that panels and bars leave free.
QRect AvailableArea(const QScreen& s) { return x11::AreaLeftByPanels(s).value_or(s.availableGeometry()); }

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
      grabWatch_(options.grabbed ? nullptr : std::make_unique<x11::GrabWatch>()),
      grip_(options.grabbed ? std::move(options.grabbed) : [w = grabWatch_.get()] { return w->Holding(); }),
      playback_(std::move(options.playback)),
      now_(std::move(options.now)),
      playbackNoticeMs_(options.playbackNoticeMs),
      autoTick_(options.autoTick),
      fixedTwips_(options.twipsPerPixel > 0),
      scheduler_(
          [this] {
              Tick();
              return !closing_;
          },
          // A recording that plays shows its inputs on the beat, as they
          // were played.
          [this] { return !playing_ && AtRest(world()); })
{
    if (fixedTwips_)
        twips_ = std::clamp(options.twipsPerPixel, 1, kMaxTwipsPerPixel);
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
    settle_.setInterval(kSettleLookMs);
    connect(&settle_, &QTimer::timeout, this, &MainWindow::OnSettle);

    // The game keys belong to the game wherever the focus is, unless a menu
    // is open or a notice box is up.
    qApp->installEventFilter(this);
    SetClientSize(ClientSize());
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

QSize MainWindow::ClientSize() const
{
    return {Pixels(kClientWidthTwips, twips_), Pixels(kClientHeightTwips, twips_)};
}

int MainWindow::FitTwipsPerPixel(QSize available, QSize decorations, int menuHeight)
{
    for (int t = int(kTwipsPerPixel); t < kMaxTwipsPerPixel; ++t) {
        const int w = Pixels(kClientWidthTwips, t) + decorations.width();
        const int h = Pixels(kClientHeightTwips, t) + menuHeight + decorations.height();
        if (w <= available.width() && h <= available.height())
            return t;
    }
    return kMaxTwipsPerPixel;
}

PixelFrame MainWindow::RealFrame() const
{
    // Without a window manager the frame is the window itself.
    if (!windowHandle())
        return {frameGeometry().x(), frameGeometry().y(), frameGeometry().width(), frameGeometry().height()};
    // The decorations are taken as they were at load: some window managers
    // (weston's) only let them be known later, shadows included, and the
    // world must not see the frame jump for that.
    const QRect r = loaded_ ? windowHandle()->geometry().marginsAdded(decorations_)
                            : windowHandle()->frameGeometry();
    return {r.x(), r.y(), r.width(), r.height()};
}

// The window is as large as the scene and the menu bar, and no larger or
// smaller: the player cannot resize it, and tiling window managers float it.
void MainWindow::SetClientSize(QSize size)
{
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    scene_->setFixedSize(size);
    start_->setGeometry(Pixels(world().cmdStart.Left, twips_), Pixels(world().cmdStart.Top, twips_),
                        Pixels(world().cmdStart.Width, twips_), Pixels(world().cmdStart.Height, twips_));
    layout()->activate();  // the window takes its new size now, before it is placed
}

// The smallest picture from 15 twips a pixel up at which the window and a
// `frame` around it fit the screen's available area.
void MainWindow::FitToScreen(const QMargins& frame)
{
    const QScreen* s = ScreenOf(*this);
    if (fixedTwips_ || !s)
        return;
    // At a fractional scale the screen's logical size is rounded: keep a
    // pixel in hand.
    const qreal ratio = s->devicePixelRatio();
    const int spare = ratio == std::floor(ratio) ? 0 : 1;
    const QSize avail = AvailableArea(*s).size() - QSize(spare, spare);
    const int t = FitTwipsPerPixel(avail, QSize(frame.left() + frame.right(), frame.top() + frame.bottom()),
                                   menuBar()->sizeHint().height());
    if (t != twips_) {
        twips_ = t;
        SetClientSize(ClientSize());
    }
}

// Wholly on the screen's available area with a `frame` around it, centred
// where there is room.
void MainWindow::PlaceOnScreen(const QMargins& frame)
{
    const QScreen* s = ScreenOf(*this);
    if (!s || !windowHandle())
        return;
    const QRect avail = AvailableArea(*s);
    const QSize outer = size().grownBy(frame);
    const int x = avail.x() + std::max(0, (avail.width() - outer.width()) / 2);
    const int y = avail.y() + std::max(0, (avail.height() - outer.height()) / 2);
    windowHandle()->setPosition(x + frame.left(), y + frame.top());
}

void MainWindow::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (shownFor_.isValid())
        return;
    shownFor_.start();
    // Not mapped yet: fitted and placed now, the window is whole and centred
    // from its first frame on, wherever the window manager can say what
    // frame it will get.
    if (QWindow* h = windowHandle()) {
        const QMargins frame = x11::FrameBeforeShown(*h, kFrameEstimateMs).value_or(QMargins());
        FitToScreen(frame);
        PlaceOnScreen(frame);
    }
    TakeKeyFocus();
    if (autoTick_)
        settle_.start();
}

// Waits for the window manager to frame the window and for the frame to
// hold still, fits the window to the screen once, then loads the world.
void MainWindow::OnSettle()
{
    const QWindow* h = windowHandle();
    if (!h || !h->isExposed())
        return;
    const PixelFrame now = RealFrame();
    stableLooks_ = now == lastSettle_ ? stableLooks_ + 1 : 0;
    lastSettle_ = now;
    const bool framed = !h->frameMargins().isNull();
    if (stableLooks_ < kSettledLooks || (!framed && shownFor_.elapsed() < kFramingWaitMs))
        return;
    if (!fitted_) {
        // Fitted again to the frame the window did get.
        fitted_ = true;
        FitToScreen(h->frameMargins());
        PlaceOnScreen(h->frameMargins());
        stableLooks_ = 0;
        return;
    }
    settle_.stop();
    EnsureLoaded();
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
    settle_.stop();
    // Left is counted from the screen the window is on; should even that not
    // fit the world's 16 bits, from just far enough left that it does.
    if (windowHandle())
        decorations_ = windowHandle()->frameMargins();
    const PixelFrame real = RealFrame();
    const QScreen* s = ScreenOf(*this);
    int originX = s ? s->geometry().x() : 0;
    originX = std::max(originX, real.x - std::numeric_limits<std::int16_t>::max() / twips_);
    follower_ = std::make_unique<FrameFollower>(twips_, originX);
    if (playback_)
        session_.Load(playback_->frame, playback_->twipsPerPixel);
    else
        session_.Load(follower_->ToModel(real), twips_);
    follower_->Start(real, session_.frame().Geometry());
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
    if (closing_ || !Give(in))
        return;
    SyncWidgets();
    scene_->ShowChanges();
    scheduler_.InputTaken();  // the tick after an input comes on the beat, resting or not
    Arm();
}

// Records the input and hands it to the world; false once the game is over.
bool MainWindow::Give(const Input& in)
{
    if (session_.Take(in))
        return true;
    close();
    return false;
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
    const PixelFrame real = RealFrame();
    switch (grip_.See(follower_->Moved(real))) {
    case WindowGrip::Look::Held:
        scheduler_.WakeOnBeat();  // the release is seen within a tick
        return;  // heard once the player lets go
    case WindowGrip::Look::LetGo:
        follower_->LetGo();
        break;
    case WindowGrip::Look::Free:
        break;
    }
    const std::optional<FrameGeometry> moved = follower_->Look(real);
    if (moved && !playing_)
        Take(Input::Reframe(*moved));
}

void MainWindow::FollowModel()
{
    QWindow* h = windowHandle();
    if (!h || grip_.Holding())
        return;  // while the player holds the window, it follows the pointer alone
    const std::optional<PixelFrame> want = follower_->Follow(session_.frame().Geometry());
    if (!want)
        return;
    // Asked for by the client area, in one request: the frame's borders stay
    // as they are and its top does not move. The layout then fixes the
    // window's size to the same.
    const QMargins m = decorations_;
    const QRect inner = h->geometry();
    const int width = std::max(1, want->width - m.left() - m.right());
    scene_->setFixedWidth(width);
    h->setGeometry(want->x + m.left(), inner.y(), width, inner.height());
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
    TickOnce();
    ticking_ = false;
}

void MainWindow::TickOnce()
{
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
    FollowModel();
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
    settle_.stop();
    // Closing the window ends the game even with the notice box open; its
    // tick finishes when the box's loop returns, and no other tick follows.
    if (notice_)
        notice_->reject();
    EndRecording();
    e->accept();
    QMainWindow::closeEvent(e);
}

}  // namespace vz::view
