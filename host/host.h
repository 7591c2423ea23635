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

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/input.h"
#include "core/window_frame.h"
#include "core/world.h"
#include "draw/draw_list.h"
#include "host/key_filter.h"
#include "host/steering.h"
#include "host/tick_scheduler.h"
#include "session/playback.h"
#include "session/recording.h"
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

    struct Options {
        // Replays this recording until its events run out.
        const session::Playback* replay = nullptr;
        // Where the inputs the world takes are recorded, and its trace.
        session::LineSink* record = nullptr;
        session::LineSink* trace = nullptr;
        // The game closes after this many ticks, as the replay tool's
        // --ticks ends it.
        std::optional<std::int64_t> closeAfter{};
    };

    Host(Platform& platform, Options options);
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The world's Load event, once: in the recording's frame when one is
    // replayed, else in `live`, kept on whole pixels of `twipsPerPixel`.
    // The first tick falls due a period after `now`.
    NextWake Load(FrameGeometry live, int twipsPerPixel, TimePoint now);

    // The front end woke: the ticks due run.
    NextWake Wake(TimePoint now);
    // When to wake next, from `now`.
    NextWake NextWakeFrom(TimePoint now) const;

    // What the front end saw happen. Keys are the game's codes; `stamp`
    // tells one key event from another (an auto-repeat pair shares it).
    NextWake KeyDown(int code, std::uint64_t stamp, TimePoint now);
    NextWake KeyUp(int code, std::uint64_t stamp, TimePoint now);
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
    // The player closed the notice box.
    NextWake NoticeClosed(TimePoint now);
    // The player stops a recording that replays and plays on from here.
    NextWake TakeOver(TimePoint now);
    // The window closed: the recording says how long the game ran, and
    // nothing runs again.
    void Close();

    // One tick now, whatever the clock says, with the inputs due before
    // it, then shown; false once no tick may run. For tests and benchmarks.
    bool Tick();

    bool Loaded() const { return session_.Loaded(); }
    bool Closed() const { return closed_; }
    // A recording drives the game: the player's keys and commands wait,
    // "Exit" aside.
    bool Replaying() const { return replaying_; }
    bool NoticeUp() const { return noticeUp_; }
    const std::string& NoticeText() const { return noticeText_; }
    bool Resting() const { return scheduler_.Resting(); }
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
    // Every input reaches the world here, between ticks.
    void Take(const Input& in);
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
    NextWake Next() const { return NextWakeFrom(now_); }

    Platform& platform_;
    session::Session session_;
    TickScheduler scheduler_;
    KeyFilter keys_;
    Steering tilt_{Steering::kTilt}, stick_{Steering::kStick};
    std::uint64_t leanStamp_ = std::uint64_t(1) << 62;  // apart from any real key's
    const session::Playback* replay_;
    std::optional<std::int64_t> closeAfter_;
    TimePoint now_{};  // of the door the host is in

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
    bool startShown_ = false;
};

}  // namespace vz::host
