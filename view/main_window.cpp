#include "view/main_window.h"

#include <algorithm>
#include <cmath>

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include "core/flow.h"
#include "core/tick.h"
#include "view/scene_damage.h"

namespace vz::view {
namespace {

constexpr int kClientWidth = 366, kClientHeight = 780;  // 5490 x 11700 twips

// X11 keeps window coordinates in 16 bits; the window never goes past them,
// however far the score pushes it.
constexpr int kMaxCoordinate = 32767;

int ToPixels(double twips)
{
    if (!std::isfinite(twips))
        return 0;
    return static_cast<int>(
        std::clamp(std::round(twips / kTwipsPerPixel), double(-kMaxCoordinate), double(kMaxCoordinate)));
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

}  // namespace

class SceneView final : public QWidget {
public:
    explicit SceneView(MainWindow& owner) : QWidget(&owner), owner_(owner), damage_(owner.images())
    {
        setAttribute(Qt::WA_OpaquePaintEvent);  // the scene covers every pixel
        setFocusPolicy(Qt::NoFocus);
    }

    // Asks for a repaint of what changed since the last call, or of nothing.
    void ShowChanges()
    {
        const QRegion changed = damage_.Update(owner_.world(), size(), kTwipsPerPixel, devicePixelRatioF());
        if (!changed.isEmpty())
            update(changed);
    }

    // The window may have shown a state between two calls (a paint from
    // inside a tick): the next call repaints everything.
    void ForgetShown() { damage_.Invalidate(); }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        owner_.EnsureLoaded();
        QPainter p(this);
        p.setClipRegion(e->region());  // the scene skips whatever lies outside
        PaintScene(p, owner_.world(), owner_.images(), size());
    }

private:
    MainWindow& owner_;
    SceneDamage damage_;
};

MainWindow::MainWindow(Options options)
    : world_(MakeWorld(*this)),
      keys_([this](int code, bool down) {
          if (down)
              KeyDown(world_, code);
          else
              KeyUp(world_, code);
      }),
      autoTick_(options.autoTick)
{
    setWindowTitle(QStringLiteral("#VODEVEVIZER"));
    setWindowIcon(QIcon(QStringLiteral(":/assets/player.png")));
    // The keys go to the window itself: nothing inside it may take them.
    setFocusPolicy(Qt::StrongFocus);

    menuBar()->setNativeMenuBar(false);  // the menu bar belongs to the frame
    QMenu* game = menuBar()->addMenu(QStringLiteral("Game"));
    newGame_ = game->addAction(QStringLiteral("Start New Game"));
    exit_ = game->addAction(QStringLiteral("Exit"));
    connect(newGame_, &QAction::triggered, this, &MainWindow::OnNewGame);
    connect(exit_, &QAction::triggered, this, &MainWindow::OnExit);

    scene_ = new SceneView(*this);
    setCentralWidget(scene_);

    const Button& b = world_.cmdStart;
    start_ = new QPushButton(QString::fromStdString(b.Caption), scene_);
    // A focused button would swallow the arrows and click on Space; Alt+S
    // still presses it.
    start_->setFocusPolicy(Qt::NoFocus);
    start_->setGeometry(ToPixels(b.Left), ToPixels(b.Top), ToPixels(b.Width), ToPixels(b.Height));
    connect(start_, &QPushButton::clicked, this, &MainWindow::OnStart);

    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &MainWindow::OnTimer);

    resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect avail = s->availableGeometry();
        move(avail.center() - QPoint(width() / 2, height() / 2));
    }
    setFocus();
}

MainWindow::~MainWindow()
{
    closing_ = true;
    timer_.stop();
}

QWidget* MainWindow::scene() const { return scene_; }

QRect MainWindow::FrameRect() const
{
    // The window handle knows the window manager's decorations; without a
    // window manager the frame is the window itself.
    if (const QWindow* h = windowHandle())
        return h->frameGeometry();
    return frameGeometry();
}

float MainWindow::Width() const { return static_cast<float>(FrameRect().width() * kTwipsPerPixel); }

float MainWindow::Height() const { return static_cast<float>(FrameRect().height() * kTwipsPerPixel); }

float MainWindow::Left() const
{
    return static_cast<float>((FrameRect().x() - originX_) * kTwipsPerPixel);
}

void MainWindow::SetWidth(float twips)
{
    const QRect frame = FrameRect();
    const int target = std::max(1, ToPixels(twips));
    if (target == frame.width())
        return;
    // The frame's own borders stay as they are; the client area takes the
    // difference and grows to the right.
    const int borders = frame.width() - width();
    resize(std::max(1, target - borders), height());
}

void MainWindow::SetLeft(float twips)
{
    const QRect frame = FrameRect();
    const int target = std::clamp(originX_ + ToPixels(twips), -kMaxCoordinate, kMaxCoordinate);
    if (target == frame.x())
        return;
    // Placed by its outer frame through the window itself: QWidget::move
    // loses the frame's width left of the screen's edge.
    if (QWindow* h = windowHandle())
        h->setFramePosition(QPoint(target, frame.y()));
    else
        move(target, frame.y());
}

void MainWindow::ShowNotice(std::string_view text)
{
    // Called from inside a tick; the single-shot timer is not armed now, and
    // stays off until the box is closed.
    timer_.stop();
    QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(),
                    QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                    QMessageBox::Ok, this);
    notice_ = &box;
    box.exec();
    notice_ = nullptr;
    scene_->ForgetShown();  // painted mid-tick while the box was up
    if (closing_)
        return;
    activateWindow();
    raise();
    setFocus();
    // The box held the game still; pick up the beat from now.
    clock_.Resync(TickClock::Clock::now());
}

void MainWindow::EnsureLoaded()
{
    if (loaded_)
        return;
    loaded_ = true;
    // Left is counted from the screen the window is on; should even that not
    // fit the world's 16 bits, from just far enough left that it does.
    const QScreen* s = windowHandle() && windowHandle()->screen() ? windowHandle()->screen()
                                                                  : QGuiApplication::primaryScreen();
    originX_ = s ? s->geometry().x() : 0;
    const int maxLeft = static_cast<int>(32767 / kTwipsPerPixel);
    originX_ = std::max(originX_, FrameRect().x() - maxLeft);
    Load(world_);
    SyncWidgets();
    if (autoTick_) {
        clock_.Start(TickClock::Clock::now());
        Arm();
    }
}

void MainWindow::Tick()
{
    if (closing_ || inTick_)
        return;
    EnsureLoaded();
    keys_.Flush();
    inTick_ = true;
    RunTick(world_);
    inTick_ = false;
    ++ticks_;
    if (closing_)
        return;
    if (releaseAfterTick_) {
        releaseAfterTick_ = false;
        keys_.ReleaseAll();
    }
    SyncWidgets();
    scene_->ShowChanges();
}

void MainWindow::OnTimer()
{
    if (closing_)
        return;
    if (clock_.Due(TickClock::Clock::now())) {
        clock_.Advance(TickClock::Clock::now());
        Tick();  // a notice box inside resynchronises the clock
    }
    Arm();
}

void MainWindow::Arm()
{
    if (closing_ || !autoTick_)
        return;
    timer_.start(clock_.DelayMs(TickClock::Clock::now()));
}

void MainWindow::OnStart()
{
    if (inTick_ || closing_)
        return;
    EnsureLoaded();
    ClickStart(world_);
    SyncWidgets();
    scene_->ShowChanges();
}

void MainWindow::OnNewGame()
{
    if (inTick_ || closing_)
        return;
    EnsureLoaded();
    MenuStart(world_);
    SyncWidgets();
    scene_->ShowChanges();
}

void MainWindow::OnExit()
{
    MenuExit(world_);
    if (world_.ExitRequested)
        close();
}

void MainWindow::SyncWidgets()
{
    if (start_->isVisible() != world_.cmdStart.Visible)
        start_->setVisible(world_.cmdStart.Visible);
}

void MainWindow::ReleaseHeldKeys()
{
    // Never in the middle of a tick: the world takes input between ticks.
    if (inTick_)
        releaseAfterTick_ = true;
    else
        keys_.ReleaseAll();
}

void MainWindow::keyPressEvent(QKeyEvent* e)
{
    const int code = GameKey(e->key());
    if (code < 0) {
        QMainWindow::keyPressEvent(e);
        return;
    }
    e->accept();
    if (inTick_ || closing_)
        return;  // meant for the notice box
    EnsureLoaded();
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
    if (inTick_)
        releaseAfterTick_ = true;
    else
        keys_.Release(code, e->timestamp());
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
    // Closing the window ends the game even with the notice box open; its
    // tick finishes when the box's loop returns, and no other tick follows.
    if (notice_)
        notice_->reject();
    e->accept();
}

}  // namespace vz::view
