// SPDX-License-Identifier: MIT
#include "host/host.h"

#include <algorithm>
#include <chrono>
#include <cmath>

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
      speed_(recording_ ? std::clamp(options.speed, kSlowestReplay, kFastestReplay) : 1),
      keyframeTicks_(std::max<std::int64_t>(1, options.keyframeTicks)),
      openAt_(options.at),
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
    if (speed_ == 1)
        return now - paceFront_ + paceGame_;
    return paceGame_ + std::chrono::duration_cast<TimePoint::duration>((now - paceFront_) * speed_);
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
    return int(*next / speed_);  // sooner rather than late: a tick runs only once due
}

Host::NextWake Host::Load(FrameGeometry live, int twipsPerPixel, TimePoint now)
{
    if (Loaded())
        return Next();
    paceFront_ = paceGame_ = now_ = frontNow_ = now;
    loadFrame_ = recording_ ? recording_->frame : live;
    loadTwips_ = recording_ ? recording_->twipsPerPixel : twipsPerPixel;
    if (recording_)
        keyframes_.push_back(session_.Save());  // a seek to 0 loads again
    session_.Load(loadFrame_, loadTwips_);
    replaying_ = session_.EventsLeft() || (recording_ && recording_->length > 0);
    if (!replaying_) {
        speed_ = 1;
        keyframes_.clear();
    }
    if (replaying_ && openAt_) {
        // Opened at a moment: shown there, paused, the first tick at once.
        scheduler_.StartNow(now);
        replayPaused_ = true;
        if (Ticks() == std::clamp<std::int64_t>(*openAt_, 0, ReplayEnd()))
            Show();
        return Seek(*openAt_, now);
    }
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
    if (!Loaded() || closed_ || (replaying_ && replayPaused_))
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
    if (replaying_ && replayPaused_)
        return Next();
    if (noticeUp_) {
        // A recording's notice box closes by itself once it has been seen.
        if (replaying_ && now_ >= noticeOpened_ + std::chrono::milliseconds(kReplayNoticeMs)) {
            platform_.CloseNotice();
            return NoticeClosed(now);
        }
        return Next();
    }
    scheduler_.Wake(now_, std::max(1, int(speed_)));
    if (replaying_ && !closed_)
        KeepAhead(kAheadTicks);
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
    if (replaying_) {
        // The game's keys are ignored while a recording replays: they move
        // through it instead.
        if (action == Action::Left)
            action = Action::Back;
        else if (action == Action::Right)
            action = Action::Forward;
        else if (action == Action::Pause)
            action = Action::PlayPause;
        if (down) {
            switch (action) {
            case Action::Back: return Seek(Ticks() - kSeekStepTicks, now);
            case Action::Forward: return Seek(Ticks() + kSeekStepTicks, now);
            case Action::StepBack:
            case Action::StepForward:
                PauseReplay(true, now);
                return Seek(Ticks() + (action == Action::StepBack ? -1 : 1), now);
            case Action::ToStart: return Seek(0, now);
            case Action::ToEnd: return Seek(ReplayEnd(), now);
            case Action::PlayPause: return PauseReplay(!replayPaused_, now);
            default: break;
            }
        }
    }
    switch (action) {
    case Action::Faster:
    case Action::Slower:
        if (down && replaying_) {
            const auto up = std::upper_bound(kReplaySpeeds.begin(), kReplaySpeeds.end(), speed_);
            const auto below = std::lower_bound(kReplaySpeeds.begin(), kReplaySpeeds.end(), speed_);
            const double to = action == Action::Faster ? (up == kReplaySpeeds.end() ? speed_ : *up)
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
    default: return Next();  // nothing for the game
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
    if (replayPaused_) {
        // The player's game starts on the beat from now.
        replayPaused_ = false;
        scheduler_.Resync(now_);
    }
    HandOver();
    scheduler_.InputTaken();  // the player's first tick on the beat
    return Next();
}

Host::NextWake Host::SetSpeed(double speed, TimePoint now)
{
    if (!Loaded() || closed_)
        return std::nullopt;
    speed = replaying_ && std::isfinite(speed) ? std::clamp(speed, kSlowestReplay, kFastestReplay) : 1;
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
    keyframes_ = {};  // no seeking in the player's game
    ahead_.reset();
    aheadDone_ = true;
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

std::int64_t Host::ReplayEnd() const
{
    if (!recording_)
        return -1;
    if (recording_->length)
        return *recording_->length;
    return recording_->events.empty() ? 0 : recording_->events.back().tick;
}

void Host::Keep()
{
    if (session_.Ticks() % keyframeTicks_ != 0)
        return;
    // The first state is the one before the load.
    if (keyframes_.size() == std::size_t(session_.Ticks() / keyframeTicks_) + 1)
        keyframes_.push_back(session_.Save());
}

bool Host::KeepAhead(std::int64_t ticks)
{
    if (aheadDone_ || !Loaded() || closed_ || !replaying_ || !session_.CanRestoreAhead() || keyframes_.size() < 2)
        return false;
    const std::int64_t end = ReplayEnd();
    if (!ahead_) {
        // From the last state kept: recorded from the load, so that its
        // marks are the real recording's.
        ahead_ = std::make_unique<session::Session>(session_.seed());
        ahead_->Replay(recording_->events);
        if (session_.Recording())
            ahead_->RecordTo(aheadRecord_, "vodevevizer " VZ_VERSION);
        ahead_->Load(loadFrame_, loadTwips_);
    }
    session::Session& a = *ahead_;
    if (keyframes_.back().ticks > a.Ticks())
        a.Restore(keyframes_.back());  // from the last state kept, wherever it came from
    for (std::int64_t k = 0; k < ticks && a.Ticks() < end; ++k) {
        if (a.Ticks() % keyframeTicks_ == 0 && keyframes_.size() == std::size_t(a.Ticks() / keyframeTicks_) + 1)
            keyframes_.push_back(a.Save());
        if (!a.DeliverDue())
            break;  // the script's "Exit": nothing to keep past it
        a.Tick();
    }
    if (a.Ticks() >= end || a.Exited()) {
        ahead_.reset();
        aheadDone_ = true;
    }
    return !aheadDone_;
}

void Host::TellPosition() { platform_.Positioned(Ticks(), replayPaused_); }

Host::NextWake Host::PauseReplay(bool paused, TimePoint now)
{
    if (!Loaded() || closed_ || !replaying_ || paused == replayPaused_)
        return Next();
    Enter(now);
    replayPaused_ = paused;
    if (!paused) {
        // The beat picks up from now; a notice box up gets its full time.
        scheduler_.Resync(now_);
        scheduler_.InputTaken();
        if (noticeUp_)
            noticeOpened_ = now_;
    }
    TellPosition();
    return Next();
}

Host::NextWake Host::Seek(std::int64_t ticks, TimePoint now)
{
    if (!Loaded() || closed_ || !replaying_ || keyframes_.empty())
        return Next();
    Enter(now);
    const std::int64_t end = ReplayEnd();
    const std::int64_t to = std::clamp<std::int64_t>(ticks, 0, end);
    if (to == end)
        replayPaused_ = true;  // stopped at the end: the player chooses to play on
    if (to == Ticks()) {
        TellPosition();
        return Next();
    }
    if (noticeUp_) {
        noticeUp_ = false;
        platform_.CloseNotice();
    }
    // The latest state kept from which the ticks run write again every
    // line a sink keeps, and the last tick runs, so that a notice box it
    // opens opens again: going back, or on past states kept on an earlier
    // pass where nothing is traced (the trace's lines come only from ticks).
    const std::int64_t before = to - std::max<std::int64_t>(1, std::int64_t(session_.TraceLookback()));
    const std::size_t k =
        before < 0 ? 0 : std::min<std::size_t>(keyframes_.size() - 1, std::size_t(before / keyframeTicks_) + 1);
    const std::int64_t kept = k == 0 ? -1 : std::int64_t(k - 1) * keyframeTicks_;
    if (to < Ticks() || (kept > Ticks() && session_.CanRestoreAhead())) {
        if (!session_.Restore(keyframes_[k]))
            return Next();  // a sink that cannot go back: the replay goes on where it is
        if (!Loaded())
            session_.Load(loadFrame_, loadTwips_);
    }
    while (Ticks() < to) {
        noticeUp_ = false;  // only the last tick's box is shown
        Keep();
        if (!session_.DeliverDue()) {
            CloseGame();  // a script's "Exit" before its end
            return std::nullopt;
        }
        session_.Tick();
    }
    LetGoOfKeys();
    moved_.reset();
    afterNotice_.reset();
    scheduler_.Resync(now_);
    scheduler_.InputTaken();
    platform_.Follow(session_.frame().Geometry());
    Show();
    TellPaused();
    if (noticeUp_) {
        noticeOpened_ = now_;
        platform_.OpenNotice(noticeText_);
    }
    TellPosition();
    return Next();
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
    if (!Loaded() || closed_ || noticeUp_ || ticking_ || (replaying_ && replayPaused_))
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
        Keep();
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
