// SPDX-License-Identifier: MIT
#include "host/host.h"

#include <chrono>

#include "core/flow.h"
#include "core/headless_frame.h"
#include "core/tick.h"

namespace vz::host {

Host::Host(Platform& platform, Options options)
    : platform_(platform),
      // A recording that replays shows its inputs on the beat, as they
      // were played.
      scheduler_([this] { return Tick(); }, [this] { return !replaying_ && vz::Resting(world()); }),
      keys_([this](int code, bool down) { Take(down ? Input::KeyDown(code) : Input::KeyUp(code)); }),
      replay_(options.replay),
      closeAfter_(options.closeAfter)
{
    if (options.record)
        session_.RecordTo(*options.record, "vodevevizer " VZ_VERSION);
    if (options.trace)
        session_.TraceTo(*options.trace);
    if (replay_)
        session_.Play(replay_->events);
    // The rules close the box inside the tick that opens it; the host holds
    // the ticks after it until the player closes the real one.
    session_.OnNotice([this](std::string_view text) {
        noticeUp_ = true;
        noticeText_ = std::string(text);
    });
}

Host::NextWake Host::Load(FrameGeometry live, int twipsPerPixel, TimePoint now)
{
    if (Loaded())
        return Next();
    now_ = now;
    if (replay_)
        session_.Load(replay_->frame, replay_->twipsPerPixel);
    else
        session_.Load(live, twipsPerPixel);
    replaying_ = session_.EventsLeft() || (replay_ && replay_->length > 0);
    scheduler_.Start(now);
    if (closeAfter_ && *closeAfter_ <= 0) {
        Show();
        CloseGame();
        return std::nullopt;
    }
    Show();
    return Next();
}

Host::NextWake Host::NextWakeFrom(TimePoint now) const
{
    if (!Loaded() || closed_)
        return std::nullopt;
    if (noticeUp_) {
        if (!replaying_)
            return std::nullopt;
        const auto left = noticeOpened_ + std::chrono::milliseconds(kReplayNoticeMs) - now;
        return int(std::max<std::int64_t>(0, std::chrono::ceil<std::chrono::milliseconds>(left).count()));
    }
    return scheduler_.WakeInMs(now);
}

Host::NextWake Host::Wake(TimePoint now)
{
    if (!Loaded() || closed_)
        return std::nullopt;
    now_ = now;
    if (noticeUp_) {
        // A recording's notice box closes by itself once it has been seen.
        if (replaying_ && now >= noticeOpened_ + std::chrono::milliseconds(kReplayNoticeMs)) {
            platform_.CloseNotice();
            return NoticeClosed(now);
        }
        return Next();
    }
    scheduler_.Wake(now);
    return Next();
}

Host::NextWake Host::KeyDown(int code, std::uint64_t stamp, TimePoint now)
{
    if (!Loaded() || closed_ || noticeUp_)
        return Next();  // meant for the notice box, which lets every key go
    now_ = now;
    keys_.Press(code, stamp);
    return Next();
}

// A release waits for the next tick, as an input: after the ticks due
// before it, and that tick on the beat.
Host::NextWake Host::KeyUp(int code, std::uint64_t stamp, TimePoint now)
{
    if (!Loaded() || closed_ || noticeUp_)
        return Next();
    now_ = now;
    if (!RunDue())
        return Next();  // the box the ticks opened lets every key go
    keys_.Release(code, stamp);
    scheduler_.InputTaken();
    return Next();
}

Host::NextWake Host::Command(Input::Kind command, TimePoint now)
{
    now_ = now;
    if (command == Input::Kind::MenuExit && (!Loaded() || noticeUp_)) {
        CloseGame();  // nothing for the world to take: just go
        return std::nullopt;
    }
    Take(Input{command, 0, {}});
    return Next();
}

// The frame is heard at the next tick, before its keys; a resting world
// runs the ticks due now, so that the first of them sees it, and the next
// comes on the beat.
Host::NextWake Host::FrameMoved(FrameGeometry frame, TimePoint now)
{
    if (!Loaded() || closed_ || replaying_)
        return Next();  // a recording moves the frame itself
    now_ = now;
    moved_ = frame;
    if (!noticeUp_ && scheduler_.Resting()) {
        RunDue();
        scheduler_.WakeOnBeat();
    }
    return Next();
}

Host::NextWake Host::FrameHeld(TimePoint now)
{
    now_ = now;
    scheduler_.WakeOnBeat();  // the release is seen within a tick
    return Next();
}

Host::NextWake Host::Leaned(Lean source, double value, TimePoint now)
{
    if (!Loaded() || closed_ || noticeUp_)
        return Next();
    Steering& s = source == Lean::Tilt ? tilt_ : stick_;
    s.Lean(value, [&](int code, bool down) {
        ++leanStamp_;
        down ? KeyDown(code, leanStamp_, now) : KeyUp(code, leanStamp_, now);
    });
    return Next();
}

Host::NextWake Host::FocusLost(TimePoint now)
{
    if (!Loaded() || closed_ || noticeUp_)
        return Next();  // the box lets every key go as it closes
    now_ = now;
    LetGoOfKeys();
    return Next();
}

void Host::LetGoOfKeys()
{
    keys_.ReleaseAll();
    tilt_.Forget();
    stick_.Forget();
}

Host::NextWake Host::NoticeClosed(TimePoint now)
{
    if (!noticeUp_ || closed_)
        return Next();
    noticeUp_ = false;
    now_ = now;
    // The box held the game still; pick up the beat from now. The player's
    // hands were on the box: no key stays held. A command whose ticks
    // opened the box is taken now.
    scheduler_.Resync(now);
    LetGoOfKeys();
    if (afterNotice_) {
        const Input in = *afterNotice_;
        afterNotice_.reset();
        Take(in);
    }
    return Next();
}

Host::NextWake Host::TakeOver(TimePoint now)
{
    if (!Loaded() || closed_ || !replaying_)
        return Next();
    now_ = now;
    HandOver();
    scheduler_.InputTaken();  // the player's first tick on the beat
    return Next();
}

// Keys the recording left held are let go, as inputs of this tick, so that
// the game the player goes on with replays the same.
void Host::HandOver()
{
    replaying_ = false;
    session_.DropEvents();
    const GameState& g = world().state;
    for (const auto& [code, held] : {std::pair{kKeyLeft, g.LeftHeld}, {kKeyRight, g.RightHeld}, {kKeyUp, g.FireHeld}})
        if (held)
            Take(Input::KeyUp(code));
}

void Host::Close()
{
    if (closed_)
        return;
    closed_ = true;
    noticeUp_ = false;
    session_.Close();
}

void Host::CloseGame()
{
    if (closed_)
        return;
    Close();
    platform_.Close();
}

void Host::ShowAnew()
{
    showAnew_ = true;
    if (Loaded())
        Show();
}

void Host::Take(const Input& in)
{
    if (!Loaded() || closed_ || noticeUp_)
        return;
    if (replaying_ && in.kind != Input::Kind::MenuExit)
        return;  // the recording plays; the player watches
    // Ticks held back while the world rested come first: the input lands
    // after as many ticks as it would have on the beat.
    if (!ticking_ && !RunDue()) {
        if (in.kind != Input::Kind::Down && in.kind != Input::Kind::Up)
            afterNotice_ = in;
        return;
    }
    if (!session_.Take(in)) {
        CloseGame();  // "Exit"
        return;
    }
    if (!ticking_)
        Show();
    scheduler_.InputTaken();  // the tick after an input comes on the beat, resting or not
}

// False when those ticks closed the game or opened the notice box.
bool Host::RunDue()
{
    scheduler_.RunDue(now_);
    return !closed_ && !noticeUp_;
}

bool Host::Tick()
{
    if (!Loaded() || closed_ || noticeUp_ || ticking_)
        return false;
    ticking_ = true;
    scheduler_.TickBegins();
    if (moved_) {
        const FrameGeometry g = *moved_;
        moved_.reset();
        if (!replaying_)
            Take(Input::Reframe(g));
    }
    keys_.Flush();
    // A recording that says how long its game ran ends there, with the
    // inputs of that tick (its "Exit", say); one that does not, once its
    // events run out.
    if (replaying_ && !closed_) {
        if (!session_.DeliverDue())
            CloseGame();  // the recording's "Exit"
        else if (replay_->length ? session_.Ticks() >= *replay_->length : !session_.EventsLeft())
            HandOver();
    }
    if (closed_) {
        ticking_ = false;
        return false;
    }
    session_.Tick();  // its trace line too
    scheduler_.TickEnded();
    ticking_ = false;
    if (closeAfter_ && session_.Ticks() >= *closeAfter_) {
        Show();
        CloseGame();
        return false;
    }
    platform_.Follow(session_.frame().Geometry());
    if (noticeUp_) {
        Show();  // the frame under the box
        noticeOpened_ = now_;
        platform_.OpenNotice(noticeText_);
        return false;
    }
    // A batch of ticks that change nothing on screen is shown once it is
    // over: working out each tick's frame in it would be wasted.
    if (!scheduler_.InBatch(now_))
        scheduler_.Shown(Show(), [this] { return RestsAhead(); });
    return true;
}

bool Host::Show()
{
    next_.Build(world(), platform_.Area());
    const bool whole = showAnew_ || (next_.client != shown_.client && !draw::Widened(shown_.client, next_.client)) ||
                       !(next_.background == shown_.background);
    // The Start button is the front end's own widget, not drawn.
    const bool start = world().cmdStart.Visible;
    if (!whole && next_ == shown_ && start == startShown_)
        return false;
    showAnew_ = false;
    startShown_ = start;
    platform_.Show(shown_, next_, whole);
    std::swap(shown_, next_);
    return true;
}

// Whether the next ticks, with no input, change nothing the player can see:
// a dead face falling out of sight, say. They are tried on a copy of the
// world in a frame of its own, so nothing reaches the front end or the
// trace.
bool Host::RestsAhead()
{
    if (replaying_)
        return false;  // its inputs are due at ticks of their own
    const WindowFrame& model = session_.frame();
    HeadlessFrame frame(model.Width(), model.Height(), model.Left(), model.TwipsPerPixel());
    World ahead = world();
    ahead.frame = &frame;
    for (int k = 0; k < TickScheduler::kRestAheadTicks; ++k) {
        RunTick(ahead);
        if (frame.Notices() != 0 || !(frame.Geometry() == model.Geometry()) ||
            ahead.cmdStart.Visible != world().cmdStart.Visible || ahead.ExitRequested)
            return false;
        next_.Build(ahead, shown_.client);
        if (!(next_ == shown_))
            return false;
    }
    return true;
}

}  // namespace vz::host
