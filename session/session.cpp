// SPDX-License-Identifier: MIT
#include "session/session.h"

#include <algorithm>

#include "core/flow.h"
#include "core/tick.h"
#include "session/trace.h"

namespace vz::session {

// frame_ is declared before world_, so it is already built when MakeWorld lays the world out on it
// with the seed.
Session::Session(std::uint64_t seed) : seed_(seed), world_(MakeWorld(frame_, seed)) {}

void Session::Replay(std::vector<ScriptEvent> events)
{
    events_ = std::move(events);
    // Starts the new script from its first event.
    next_ = 0;
}

void Session::RecordTo(LineSink& out, std::string program)
{
    // The recorder writes through `out`, and record_ keeps the same sink so that Save can mark it
    // and Restore can rewind it.
    recorder_ = std::make_unique<Recorder>(out);
    record_ = &out;
    program_ = std::move(program);
}

void Session::TraceTo(LineSink& out, TraceLines lines)
{
    trace_ = &out;
    traceLines_ = lines;
}

void Session::Load(FrameGeometry atLoad, int twipsPerPixel)
{
    // Only the first call loads. Restore puts loaded_ back from the snapshot, which is how a
    // snapshot taken before Load makes Load run again.
    if (loaded_)
        return;
    loaded_ = true;
    // The frame is reset before the world's own load runs, so the load sees the geometry at load.
    // The recording header then reads the frame's geometry and density from it.
    frame_.Reset(atLoad, twipsPerPixel);
    vz::Load(world_);
    if (recorder_)
        recorder_->Begin(program_, frame_.Geometry(), frame_.TwipsPerPixel(), seed_);
    if (traceLines_ == TraceLines::Every)
        WriteTraceLine();
}

bool Session::Take(const Input& in)
{
    // After Close or an exit, the input is neither recorded nor delivered. Otherwise it is
    // recorded at the current tick count before the world sees it.
    if (closed_ || world_.ExitRequested)
        return false;
    if (recorder_)
        recorder_->Take(ticks_, in);
    Deliver(world_, in);
    return !world_.ExitRequested;
}

bool Session::DeliverDue()
{
    const auto due = [this](std::size_t i) { return i < events_.size() && events_[i].tick <= ticks_; };
    // The last line is the state after these ticks, before any event of
    // theirs: once "Exit" is among them nothing more is written.
    if (traceLines_ == TraceLines::Last && !lastLineWritten_) {
        // For example, if events at ticks 5 and 7 are both due at tick 7 and the second is
        // MenuExit, the line is written before either event is delivered.
        for (std::size_t i = next_; due(i); ++i) {
            if (events_[i].input.kind == Input::Kind::MenuExit) {
                WriteTraceLine();
                lastLineWritten_ = true;
                break;
            }
        }
    }
    while (due(next_)) {
        // next_ moves past the event before it is taken, so an event that ends the game still
        // counts as consumed.
        if (!Take(events_[next_++].input))
            return false;
    }
    // This is false even when no event was due, if the game had already exited.
    return !world_.ExitRequested;
}

void Session::Tick()
{
    RunTick(world_);
    // The count rises after the tick runs, so the trace line is labelled with the number of ticks
    // completed.
    ++ticks_;
    if (traceLines_ == TraceLines::Every)
        WriteTraceLine();
}

void Session::Close()
{
    // Closing before Load writes nothing and leaves the session open.
    if (closed_ || !loaded_)
        return;
    closed_ = true;
    if (recorder_)
        recorder_->End(ticks_);
    // The last line has not been written yet only when no due "Exit" wrote it in DeliverDue. It is
    // then the state after the final tick.
    if (traceLines_ == TraceLines::Last && !lastLineWritten_) {
        WriteTraceLine();
        lastLineWritten_ = true;
    }
}

Session::Snapshot Session::Save()
{
    return {.world = world_,
            .frame = frame_.Geometry(),
            .notices = frame_.notices,
            .next = next_,
            .ticks = ticks_,
            .recordMark = record_ ? record_->Mark() : 0,
            .traceMark = trace_ ? trace_->Mark() : 0,
            .loaded = loaded_};
}

bool Session::Restore(const Snapshot& s)
{
    // Example: at tick 10 with next_ 3, a snapshot at tick 50 with next 7 records events 3 to 6,
    // each at its own tick. In this branch no sink is rewound.
    if (s.ticks > ticks_ && loaded_) {
        if (!CanRestoreAhead() || s.next < next_)
            return false;
        // Each event is taken at its own tick, so recorded as it is written.
        if (recorder_)
            for (std::size_t i = next_; i < s.next; ++i)
                recorder_->Take(events_[i].tick, events_[i].input);
    } else if ((record_ && !record_->Rewind(s.recordMark)) || (trace_ && !trace_->Rewind(s.traceMark))) {
        // On failure nothing has been assigned yet, so the session keeps its state.
        return false;
    }
    world_ = s.world;
    // The copied world is pointed back at this session's own frame, whatever frame the saved world
    // referred to.
    world_.frame = &frame_;
    frame_.Reframe(s.frame);
    frame_.notices = s.notices;
    next_ = s.next;
    ticks_ = s.ticks;
    loaded_ = s.loaded;
    // Clearing these lets play go on and lets a later Close write its lines again.
    closed_ = lastLineWritten_ = false;
    return true;
}

void Session::WriteTraceLine()
{
    if (!trace_)
        return;
    // The buffer is reused from call to call and is cleared each time, because AppendTraceLine
    // only appends.
    traceLine_.clear();
    AppendTraceLine(traceLine_, ticks_, frame_.notices, world_);
    trace_->Write(traceLine_);
}

void Replay(const Options& options, std::vector<ScriptEvent> events, LineSink& trace,
            const std::function<void(const Session&)>& each)
{
    Session s(options.seed);
    s.Replay(std::move(events));
    // Tracing is set up before Load so that, with every line, the load's own line is written.
    s.TraceTo(trace, options.final ? TraceLines::Last : TraceLines::Every);
    s.Load(options.Frame(), options.pixel);
    if (each)
        each(s);
    // The loop stops at the tick limit or when Step reports that the game ended. Either way Close
    // writes the last line.
    while (s.Ticks() < options.ticks && s.Step()) {
        if (each)
            each(s);
    }
    s.Close();
}

}  // namespace vz::session
