// SPDX-License-Identifier: MIT
// One game as a front end runs it: the world and its frame model, the
// script events still to come, the recording and the trace. The window, the
// replay tool and every test or bench player run the world through a
// session, the same way: deliver the events due, then tick.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/input.h"
#include "core/window_frame.h"
#include "core/world.h"
#include "session/options.h"
#include "session/recorder.h"
#include "session/script.h"

namespace vz::session {

// Which trace lines a session writes: the line after the load and one after
// every tick, or only the line that would come last.
enum class TraceLines { Every, Last };

class Session {
public:
    // A world laid out on a frame model of the default geometry, drawing
    // from a random source started at `seed`.
    explicit Session(std::uint64_t seed = 0);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Set up before Load.
    // Events to deliver, each after its number of ticks, in order.
    void Replay(std::vector<ScriptEvent> events);
    // Records every input the world takes, with a header naming `program`.
    void RecordTo(LineSink& out, std::string program);
    void TraceTo(LineSink& out, TraceLines lines = TraceLines::Every);
    // Called inside the tick that opens the notice box, with its text; the
    // box counts as closed with OK when the call returns. Without it the box
    // is closed at once.
    void OnNotice(std::function<void(std::string_view)> show) { frame_.show = std::move(show); }

    // The Load event, on a frame of `atLoad` kept on whole pixels of
    // `twipsPerPixel` twips (0: exact); the recording's header and the
    // trace's first line.
    void Load(FrameGeometry atLoad, int twipsPerPixel = 0);

    // An input, between ticks: recorded, then handed to the world. False
    // once "Exit" has ended the game.
    bool Take(const Input& in);
    // The script's events due after the ticks run so far; false once "Exit"
    // has ended the game.
    bool DeliverDue();
    // One tick, and its trace line.
    void Tick();
    // The events due, then a tick; false, with no tick, once the game ended.
    bool Step() { return DeliverDue() && (Tick(), true); }
    // However the game closed: the recording's last line, and with
    // TraceLines::Last the trace's one line. Later calls do nothing.
    void Close();

    // Everything the game is at a tick, for a replay to come back to: the
    // world, its frame model, the script's place, and where the recording
    // and the trace end. Taken before Load too: restored, Load runs again.
    struct Snapshot {
        World world;
        FrameGeometry frame;
        long long notices = 0;
        std::size_t next = 0;
        std::int64_t ticks = 0;
        std::uint64_t recordMark = 0, traceMark = 0;
        bool loaded = false;
    };
    Snapshot Save();
    // Back to `s`; false when a sink could not rewind. A snapshot ahead of
    // a replay (kept on an earlier pass) is taken too where nothing is
    // traced: the recording's lines up to it are the script's own.
    bool Restore(const Snapshot& s);
    bool CanRestoreAhead() const { return trace_ == nullptr; }
    // Whether the inputs taken are recorded.
    bool Recording() const { return recorder_ != nullptr; }
    // Lines the trace needs written anew after a Restore (LineSink::Lookback).
    std::uint64_t TraceLookback() const { return trace_ ? trace_->Lookback() : 0; }

    World& world() { return world_; }
    const World& world() const { return world_; }
    const WindowFrame& frame() const { return frame_; }
    std::uint64_t seed() const { return seed_; }
    bool Loaded() const { return loaded_; }
    bool Exited() const { return world_.ExitRequested; }
    std::int64_t Ticks() const { return ticks_; }
    long long Notices() const { return frame_.notices; }
    // Whether script events are still to come.
    bool EventsLeft() const { return next_ < events_.size(); }
    // The script's events still to come are dropped: the player plays on.
    void DropEvents() { next_ = events_.size(); }

private:
    // The frame model: counts the notice boxes and lets the front end show
    // them.
    struct FrameModel final : WindowFrame {
        FrameModel() : WindowFrame({kDefaultFrameWidth, kDefaultFrameHeight, kDefaultFrameLeft}) {}
        void ShowNotice(std::string_view text) override
        {
            ++notices;
            if (show)
                show(text);
        }
        std::function<void(std::string_view)> show;
        long long notices = 0;
    };

    void WriteTraceLine();

    std::uint64_t seed_;
    FrameModel frame_;
    World world_;
    std::vector<ScriptEvent> events_;
    std::size_t next_ = 0;
    std::unique_ptr<Recorder> recorder_;
    LineSink* record_ = nullptr;
    std::string program_;
    LineSink* trace_ = nullptr;
    TraceLines traceLines_ = TraceLines::Every;
    std::string traceLine_;
    std::int64_t ticks_ = 0;
    bool loaded_ = false;
    bool closed_ = false;
    bool lastLineWritten_ = false;
};

// The replay tool's game: the frame, density and seed of `options`, the
// script's events, as many ticks as it says; its trace (every line, or with
// `final` the last) to `trace`. `each`, if any, sees the game after the load
// and after every tick.
void Replay(const Options& options, std::vector<ScriptEvent> events, LineSink& trace,
            const std::function<void(const Session&)>& each = nullptr);

}  // namespace vz::session
