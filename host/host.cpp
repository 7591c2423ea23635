// SPDX-License-Identifier: MIT
#include "host/host.h"

#include <algorithm>
#include <chrono>

#include "core/flow.h"
#include "core/headless_frame.h"
#include "core/numeric.h"
#include "core/tick.h"

namespace vz::host {

Host::Host(Platform& platform, Options options)
    : platform_(platform),
      // A recording that replays shows its inputs on the beat, as they
      // were played.
      scheduler_([this] { return Tick(); }, [this] { return !replaying_ && vz::Resting(world()); }),
      keys_([this](int code, bool down) { Take(down ? Input::Press(code) : Input::Release(code)); }),
      recording_(options.recording),
      closeAfter_(options.closeAfter),
      speed_(recording_ ? std::clamp(options.speed, 1, kFastestReplay) : 1),
      tickAtLoad_(options.tickAtLoad)
{
    if (options.record)
        session_.RecordTo(*options.record, "vodevevizer " VZ_VERSION);
    if (options.trace)
        session_.TraceTo(*options.trace);
    if (recording_)
        session_.Replay(recording_->events);
    // The rules close the box inside the tick that opens it; the host holds
    // the ticks after it until the player closes the real one.
    session_.OnNotice([this](std::string_view text) {
        noticeUp_ = true;
        noticeText_ = std::string(text);
    });
}

Host::TimePoint Host::GameTime(TimePoint now) const
{
    return speed_ == 1 ? now - paceFront_ + paceGame_ : paceGame_ + (now - paceFront_) * speed_;
}

void Host::Enter(TimePoint now)
{
    frontNow_ = now;
    now_ = GameTime(now);
}

void Host::TellPaused()
{
    const bool paused = Paused();
    if (paused != pausedTold_) {
        pausedTold_ = paused;
        platform_.Paused(paused);
    }
}

Host::NextWake Host::RealDelay(NextWake next) const
{
    if (!next || speed_ == 1)
        return next;
    return *next / speed_;  // sooner rather than late: a tick runs only once due
}

Host::NextWake Host::Load(FrameGeometry live, int twipsPerPixel, TimePoint now)
{
    if (Loaded())
        return Next();
    paceFront_ = paceGame_ = now_ = frontNow_ = now;
    if (recording_)
        session_.Load(recording_->frame, recording_->twipsPerPixel);
    else
        session_.Load(live, twipsPerPixel);
    replaying_ = session_.EventsLeft() || (recording_ && recording_->length > 0);
    if (!replaying_)
        speed_ = 1;
    if (closeAfter_ && *closeAfter_ <= 0) {
        Show();
        CloseGame();
        return std::nullopt;
    }
    if (!tickAtLoad_) {
        scheduler_.Start(now);
        Show();
        return Next();
    }
    // The first tick now: the first frame is the game's, not the world as
    // laid out before its stage colour is set.
    scheduler_.StartNow(now);
    scheduler_.Wake(now);
    return Next();
}

Host::NextWake Host::NextWakeFrom(TimePoint now) const { return RealDelay(GameWakeFrom(GameTime(now))); }

Host::NextWake Host::GameWakeFrom(TimePoint gameNow) const
{
    if (!Loaded() || closed_)
        return std::nullopt;
    if (noticeUp_) {
        if (!replaying_)
            return std::nullopt;
        const auto left = noticeOpened_ + std::chrono::milliseconds(kReplayNoticeMs) - gameNow;
        return int(std::max<std::int64_t>(0, std::chrono::ceil<std::chrono::milliseconds>(left).count()));
    }
    return scheduler_.WakeInMs(gameNow);
}

Host::NextWake Host::Wake(TimePoint now)
{
    if (!Loaded() || closed_)
        return std::nullopt;
    Enter(now);
    if (noticeUp_) {
        // A recording's notice box closes by itself once it has been seen.
        if (replaying_ && now_ >= noticeOpened_ + std::chrono::milliseconds(kReplayNoticeMs)) {
            platform_.CloseNotice();
            return NoticeClosed(now);
        }
        return Next();
    }
    scheduler_.Wake(now_, speed_);
    return Next();
}

Host::NextWake Host::Act(Action action, bool down, std::uint64_t stamp, TimePoint now)
{
    if (!Loaded() || closed_)
        return Next();
    Enter(now);
    const auto a = static_cast<std::size_t>(action);
    if (!down && spent_[a]) {
        spent_[a] = false;  // its press did something else
        return Next();
    }
    switch (action) {
    case Action::Faster:
    case Action::Slower:
        if (down && replaying_) {
            const auto up = std::upper_bound(kReplaySpeeds.begin(), kReplaySpeeds.end(), speed_);
            const auto below = std::lower_bound(kReplaySpeeds.begin(), kReplaySpeeds.end(), speed_);
            const int to = action == Action::Faster ? (up == kReplaySpeeds.end() ? speed_ : *up)
                                                    : (below == kReplaySpeeds.begin() ? speed_ : *(below - 1));
            return SetSpeed(to, now);
        }
        return Next();
    case Action::Fire:
    case Action::Start:
    case Action::Confirm:
        if (noticeUp_) {
            if (down) {
                spent_[a] = true;
                platform_.CloseNotice();
                return NoticeClosed(now);
            }
            return Next();
        }
        break;
    default: break;
    }
    if (noticeUp_)
        return Next();  // meant for the notice box, which lets every key go
    int code = 0;
    switch (action) {
    case Action::Left: code = kKeyLeft; break;
    case Action::Right: code = kKeyRight; break;
    case Action::Fire: code = kKeyUp; break;
    case Action::Pause: code = kKeySpace; break;
    case Action::Start:
        // Start presses the button where it shows, and pauses elsewhere.
        if (down && world().cmdStart.Visible && !replaying_) {
            spent_[a] = true;
            return Command(Input::Kind::Start, now);
        }
        if (!down && !startPaused_)
            return Next();
        startPaused_ = down;
        code = kKeySpace;
        break;
    case Action::Confirm:
    case Action::Faster:
    case Action::Slower: return Next();
    }
    Key(code, down, stamp);
    return Next();
}

// A release waits for the next tick, as an input: after the ticks due
// before it, and that tick on the beat.
void Host::Key(int code, bool down, std::uint64_t stamp)
{
    if (!Loaded() || closed_ || noticeUp_)
        return;  // the box lets every key go as it closes
    if (down) {
        keys_.Press(code, stamp);
        return;
    }
    if (!RunDue())
        return;  // the box the ticks opened lets every key go
    keys_.Release(code, stamp);
    scheduler_.InputTaken();
}

Host::NextWake Host::Command(Input::Kind command, TimePoint now)
{
    Enter(now);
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
    Enter(now);
    moved_ = frame;
    if (!noticeUp_ && scheduler_.Resting()) {
        RunDue();
        scheduler_.WakeOnBeat();
    }
    return Next();
}

Host::NextWake Host::FrameHeld(TimePoint now)
{
    Enter(now);
    scheduler_.WakeOnBeat();  // the release is seen within a tick
    return Next();
}

Host::NextWake Host::Leaned(Lean source, double value, TimePoint now)
{
    if (!Loaded() || closed_ || noticeUp_)
        return Next();
    Enter(now);
    Steering& s = source == Lean::Tilt ? tilt_ : stick_;
    s.Lean(value, [&](int code, bool down) { Key(code, down, ++ownStamp_); });
    return Next();
}

Host::NextWake Host::FocusLost(TimePoint now)
{
    if (!Loaded() || closed_ || noticeUp_)
        return Next();  // the box lets every key go as it closes
    Enter(now);
    LetGoOfKeys();
    return Next();
}

Host::NextWake Host::ViewHidden(TimePoint now)
{
    if (!Loaded() || closed_ || noticeUp_)
        return Next();
    Enter(now);
    LetGoOfKeys();
    // The ticks due first: whether the game is in play is decided on the
    // tick the pause lands on.
    if (replaying_ || !RunDue() || !InPlay())
        return Next();
    Key(kKeySpace, true, ++ownStamp_);
    Key(kKeySpace, false, ++ownStamp_);
    return Next();
}

bool Host::InPlay() const
{
    const GameState& g = world().state;
    return Loaded() && !closed_ && g.GameMode == kPlaying && !IsTrue(g.PlayerDead);
}

bool Host::Paused() const { return Loaded() && world().state.GameMode == kPaused; }

void Host::LetGoOfKeys()
{
    keys_.ReleaseAll();
    tilt_.Forget();
    stick_.Forget();
    startPaused_ = false;
}

Host::NextWake Host::NoticeClosed(TimePoint now)
{
    if (!noticeUp_ || closed_)
        return Next();
    noticeUp_ = false;
    Enter(now);
    // The box held the game still; pick up the beat from now. The player's
    // hands were on the box: no key stays held. A command whose ticks
    // opened the box is taken now.
    scheduler_.Resync(now_);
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
    Enter(now);
    HandOver();
    scheduler_.InputTaken();  // the player's first tick on the beat
    return Next();
}

Host::NextWake Host::SetSpeed(int speed, TimePoint now)
{
    if (!Loaded() || closed_)
        return std::nullopt;
    speed = replaying_ ? std::clamp(speed, 1, kFastestReplay) : 1;
    // The game's clock goes on from where it is, at its new pace.
    Enter(now);
    paceFront_ = frontNow_;
    paceGame_ = now_;
    if (speed != speed_) {
        speed_ = speed;
        platform_.SpeedChanged(speed_);
    }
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
            Take(Input::Release(code));
    // The player plays at the game's own pace.
    paceFront_ = frontNow_;
    paceGame_ = now_;
    if (speed_ != 1) {
        speed_ = 1;
        platform_.SpeedChanged(1);
    }
    platform_.HandedOver();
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
    TellPaused();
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
        else if (recording_->length ? session_.Ticks() >= *recording_->length : !session_.EventsLeft())
            HandOver();
        TellPaused();  // the recording's own Space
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
    if (!whole && next_ == shown_)
        return false;
    showAnew_ = false;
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
