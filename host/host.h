// SPDX-License-Identifier: MIT
// The loop around one game, written once for every front end that shows it
// live: the desktop window and the browser page. It owns the session, the
// tick scheduler and the key filter, and knows the state of the game being
// hosted: loaded, replaying a recording, the notice box up, closed.
//
// A front end only moves events in and pixels out. It tells the host what
// it saw happen (a key, a command, the window's frame moved or held, the
// keyboard lost, the notice box closed, the window closed) and wakes it
// when it asked to be woken; every door returns when to wake next. The
// host calls back through Platform for what only the platform can do.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/input.h"
#include "host/actions.h"
#include "core/window_frame.h"
#include "core/world.h"
#include "draw/draw_list.h"
#include "host/key_filter.h"
#include "host/steering.h"
#include "host/tick_scheduler.h"
#include "session/recording.h"
#include "session/recorder.h"
#include "session/session.h"

namespace vz::host {

// What only the platform can do.
class Platform {
public:
    virtual ~Platform() = default;

    // The client area a frame is drawn into now.
    virtual draw::ClientArea Area() const = 0;
    // Shows `next`, which differs from `shown` where FindChanges says and,
    // when Widened, in the strip it gained on the right; with `whole`,
    // everything is drawn anew (the first frame, another size, density or
    // background).
    virtual void Show(const draw::DrawList& shown, const draw::DrawList& next, bool whole) = 0;
    // The notice box opens with `text`; the ticks wait until NoticeClosed.
    virtual void OpenNotice(std::string_view text) = 0;
    // The host closed the box itself: a recording's notice after its delay.
    virtual void CloseNotice() = 0;
    // After every tick: the real window follows the world's frame model.
    virtual void Follow(const FrameGeometry& model) = 0;
    // The game is over ("Exit", or the last tick asked for): the front end
    // closes.
    virtual void Close() = 0;
    // The recording ran out, or the player took over: the game is the
    // player's from here.
    virtual void HandedOver() = 0;
    // The game was paused or went on.
    virtual void Paused(bool paused) = 0;
    // A recording replays `speed` times as fast as it was played.
    virtual void SpeedChanged(double speed) = 0;
    // A recording that replays jumped to `ticks`, or stopped or went on
    // there (`paused`).
    virtual void Positioned(std::int64_t ticks, bool paused) = 0;
};

class Host {
public:
    using TimePoint = TickScheduler::TimePoint;
    // How long the front end may sleep, in milliseconds; nothing when no
    // tick can run until the front end tells of something (the notice box
    // is up, or the game is closed).
    using NextWake = std::optional<int>;

    // A recording's notice box closes by itself after this long.
    static constexpr int kReplayNoticeMs = 2000;
    // States kept for seeking back, by default one every this many ticks.
    static constexpr std::int64_t kKeyframeTicks = 4096;

    struct Options {
        // Replays this recording until its events run out.
        const session::Recording* recording = nullptr;
        // As many times as fast as it was played, from kSlowestReplay to
        // kFastestReplay.
        double speed = 1;
        // The recording opens paused at this tick (clamped to its length).
        std::optional<std::int64_t> at{};
        // A state of the replay is kept every this many ticks, for seeking
        // back (bench/RESULTS.md: seek time and memory).
        std::int64_t keyframeTicks = kKeyframeTicks;
        // Where the inputs the world takes are recorded, and its trace.
        session::LineSink* record = nullptr;
        session::LineSink* trace = nullptr;
        // The game closes after this many ticks, as the replay tool's
        // --ticks ends it.
        std::optional<std::int64_t> closeAfter{};
        // The first tick runs at the load, so that the first frame shown
        // is the game's, in its colours; else a period after it.
        bool tickAtLoad = false;
    };

    Host(Platform& platform, Options options);
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The world's Load event, once: in the recording's frame when one is
    // replayed, else in `live`, kept on whole pixels of `twipsPerPixel`.
    NextWake Load(FrameGeometry live, int twipsPerPixel, TimePoint now);

    // The front end woke: the ticks due run.
    NextWake Wake(TimePoint now);
    // When to wake next, from `now`.
    NextWake NextWakeFrom(TimePoint now) const;

    // What the front end saw happen. Every time is the front end's own
    // clock; while a recording replays at speed the game's runs faster.
    //
    // The player pressed or let go of an action; `stamp` tells one event
    // from another (an auto-repeat pair shares it). What it does is decided
    // here, once for every device: see host/actions.h.
    NextWake Act(Action action, bool down, std::uint64_t stamp, TimePoint now);
    // Start, "Start New Game" or "Exit".
    NextWake Command(Input::Kind command, TimePoint now);
    // The desktop moved the real window's frame: the world reads `frame`
    // from the next tick on. While the player holds the window nothing is
    // heard, but the ticks keep the beat so that its release is seen soon.
    NextWake FrameMoved(FrameGeometry frame, TimePoint now);
    NextWake FrameHeld(TimePoint now);
    // Something that leans steers: the device tilted (degrees, left
    // negative) or a stick pushed (-1 to 1); Left and Right are pressed and
    // let go as the lean says (host/steering.h).
    enum class Lean { Tilt, Stick };
    NextWake Leaned(Lean source, double value, TimePoint now);
    // The front end lost the keyboard: every key held is let go.
    NextWake FocusLost(TimePoint now);
    // The game can no longer be seen (a hidden tab, a minimised window):
    // every key held is let go, and a game in play pauses as the player's
    // Space would, recorded so. A recording replays on.
    NextWake ViewHidden(TimePoint now);
    // The player closed the notice box.
    NextWake NoticeClosed(TimePoint now);
    // The player stops a recording that replays and plays on from here.
    NextWake TakeOver(TimePoint now);
    // A recording replays `speed` times as fast, kSlowestReplay to
    // kFastestReplay; a live game keeps its pace.
    NextWake SetSpeed(double speed, TimePoint now);
    // A recording that replays jumps to the game as it was after `ticks`
    // ticks: everything, the recording and the trace written included, is
    // as a straight replay has it there. Past the end it stops at the end,
    // paused there (going on hands over); before 0 at 0. Elsewhere the
    // replay's pause stays as it was.
    NextWake Seek(std::int64_t ticks, TimePoint now);
    // A recording that replays stops where it is (the world untouched, not
    // the game's own pause) or goes on.
    NextWake PauseReplay(bool paused, TimePoint now);
    bool ReplayPaused() const { return replayPaused_; }
    // Runs up to `ticks` ticks of the recording ahead of the replay, on a
    // game of its own that nobody sees, keeping the states a seek starts
    // from, so that even the first jump far on is as quick as any; false
    // once they reach the end, or where they cannot serve (a trace is
    // written: its lines come only from ticks run). Every wake-up of a
    // replay runs kAheadTicks of them.
    bool KeepAhead(std::int64_t ticks);
    static constexpr std::int64_t kAheadTicks = 256;
    // Where a replay hands over: the tick its recording says it ended, else
    // its last event's; -1 when nothing replays.
    std::int64_t ReplayEnd() const;

    // The window closed: the recording says how long the game ran, and
    // nothing runs again.
    void Close();

    // One tick now, whatever the clock says, with the inputs due before
    // it, then shown; false once no tick may run (closed, the notice box
    // up, a replay paused). For tests and benchmarks.
    bool Tick();

    bool Loaded() const { return session_.Loaded(); }
    bool Closed() const { return closed_; }
    // A recording drives the game: the player's keys and commands wait,
    // "Exit" aside.
    bool Replaying() const { return replaying_; }
    bool NoticeUp() const { return noticeUp_; }
    const std::string& NoticeText() const { return noticeText_; }
    bool Resting() const { return scheduler_.Resting(); }
    double Speed() const { return speed_; }
    // A game is being played, one a pause would stop.
    bool InPlay() const;
    bool Paused() const;
    std::int64_t Ticks() const { return session_.Ticks(); }
    // The frame last shown.
    const draw::DrawList& Shown() const { return shown_; }
    World& world() { return session_.world(); }
    const World& world() const { return session_.world(); }
    const WindowFrame& frame() const { return session_.frame(); }

    // Shows the world as it is now (a new density, pictures arrived): all
    // of it is drawn anew.
    void ShowAnew();

private:
    // The game's key pressed or let go.
    void Key(int code, bool down, std::uint64_t stamp);
    // Every input reaches the world here, between ticks.
    void Take(const Input& in);
    // A door is entered at the front end's `now`.
    void Enter(TimePoint now);
    // The game's clock at the front end's `now`: as fast as the replay.
    TimePoint GameTime(TimePoint now) const;
    // The time left until the game's `next`, on the front end's clock.
    NextWake RealDelay(NextWake next) const;
    // Tells the front end when the game was paused or went on.
    void TellPaused();
    // Ticks that fell due while resting run before an input.
    bool RunDue();
    // Builds the frame the world shows and shows it; true when it differs
    // from the one shown.
    bool Show();
    bool RestsAhead();
    // The recording is over, or stopped: the player has the game.
    void HandOver();
    // Every key held is let go, leans included.
    void LetGoOfKeys();
    void CloseGame();
    NextWake Next() const { return RealDelay(GameWakeFrom(now_)); }
    // The recording's events due, then a tick, while it replays; a state
    // kept first where one falls due.
    void ReplayTick();
    void Keep();
    void TellPosition();
    NextWake GameWakeFrom(TimePoint gameNow) const;

    Platform& platform_;
    session::Session session_;
    TickScheduler scheduler_;
    KeyFilter keys_;
    Steering tilt_{Steering::kTilt}, stick_{Steering::kStick};
    std::uint64_t ownStamp_ = std::uint64_t(1) << 62;  // apart from any real key's
    const session::Recording* recording_;
    std::optional<std::int64_t> closeAfter_;
    TimePoint now_{};       // the game's, of the door the host is in
    TimePoint frontNow_{};  // the front end's, of that door
    // The replay's pace: the game's clock runs `speed_` times as fast as
    // the front end's from the pair of times it last changed at.
    double speed_ = 1;
    TimePoint paceFront_{}, paceGame_{};
    // States of the replay to seek back to: the first before the load, then
    // one every kKeyframeTicks ticks.
    std::vector<session::Session::Snapshot> keyframes_;
    // The game run ahead for them, and the bytes its recording would take.
    struct Counter final : session::LineSink {
        void Write(std::string_view lines) override { bytes += lines.size(); }
        std::uint64_t Mark() override { return bytes; }
        bool Rewind(std::uint64_t mark) override { return (bytes = mark, true); }
        std::uint64_t bytes = 0;
    };
    std::unique_ptr<session::Session> ahead_;
    Counter aheadRecord_;
    bool aheadDone_ = false;
    std::int64_t keyframeTicks_;
    FrameGeometry loadFrame_{};
    int loadTwips_ = 0;
    std::optional<std::int64_t> openAt_;
    bool replayPaused_ = false;
    // Presses spent on something else than their own (Start pressed, the
    // notice box closed), whose release is not heard; Start that paused.
    std::array<bool, kActionNames.size()> spent_{};
    bool startPaused_ = false;
    bool pausedTold_ = false;
    bool tickAtLoad_;

    bool replaying_ = false;
    bool ticking_ = false;
    bool closed_ = false;
    bool noticeUp_ = false;
    std::string noticeText_;
    TimePoint noticeOpened_{};
    std::optional<Input> afterNotice_;    // a command whose ticks opened the box
    std::optional<FrameGeometry> moved_;  // heard from the desktop, for the next tick
    draw::DrawList shown_, next_;
    bool showAnew_ = true;
};

}  // namespace vz::host
