// SPDX-License-Identifier: MIT
// The game for a front end with no toolkit of ours, the browser page
// first: the host (the loop every front end shares), the pictures the front
// end hands in, the pixels it puts on its screen, and the events it hears.
// The front end gives it the time, the actions, the commands, the pictures
// and the score's glyphs; after each of its calls it takes the events the
// call queued (TakeEvents).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/input.h"
#include "draw/draw_list.h"
#include "embed/events.h"
#include "embed/picture_store.h"
#include "embed/screen.h"
#include "embed/trace_keeper.h"
#include "host/host.h"
#include "session/recorder.h"
#include "session/recording.h"

namespace vz::embed {

class Game final : private host::Platform {
public:
    using TimePoint = host::Host::TimePoint;
    using NextWake = host::Host::NextWake;

    // The frame around the client area in whole pixels: a border of 4
    // pixels each side, and a menu bar and border below it in 560 twips, so
    // that the floor line lies on the client area's bottom edge as in the
    // desktop window.
    static constexpr int kSidePixels = 8, kTopBottomTwips = 560;

    struct Options {
        // A recording (or any replay script) to replay in its own frame,
        // this many times as fast as it was played, opened paused at `at`.
        std::optional<session::Recording> recording{};
        double speed = 1;
        std::optional<std::int64_t> at{};
        // What is kept of the trace, if anything.
        std::optional<TraceKeeper::Keep> trace{};
        // The game closes after this many ticks.
        std::optional<std::int64_t> closeAfter{};
    };

    Game(Options options, Screen::LabelInk ink);

    // The frame a live game starts in, centred in a room `roomWidth` pixels
    // wide, at `twipsPerPixel`.
    static FrameGeometry LiveFrame(int twipsPerPixel, int roomWidth);

    // The density drawn at: twips a logical pixel and device pixels a
    // logical pixel. Everything is drawn anew.
    void View(int twipsPerPixel, double ratio);
    // Which files of `pic` this game needs at a density: bit k - 1 for k x.
    int Needs(Picture pic, int twipsPerPixel, double ratio) const;
    // Whether the game has `pic`'s file at `scale`.
    bool HasPicture(Picture pic, int scale) const { return pictures_.At(pic, scale) != nullptr; }
    void GivePicture(Picture pic, int scale, int width, int height, const std::uint8_t* rgba);

    // The client area at the view's density, in logical pixels; before the
    // load, as it will load.
    draw::ClientArea ViewArea() const { return Area(); }

    host::Host& Host() { return host_; }
    const host::Host& Host() const { return host_; }
    // Loads the world in a live frame centred in the room at the view's
    // density (a recording's own frame when one replays).
    NextWake Load(int roomWidth, TimePoint now);

    // How many ticks the recording replayed runs, as far as it says; -1
    // without one.
    std::int64_t ReplayLength() const;
    // The version that made the recording replayed where it is newer than
    // this one, else empty.
    const char* NewerVersion() const { return recording_ && recording_->newer ? recording_->version.c_str() : ""; }

    // The events queued since the last call, oldest first; the queue is
    // empty after.
    std::vector<Event> TakeEvents();
    bool HasEvents() const { return !events_.empty(); }

    // Paints what changed since the last call, all of it when the front
    // end's screen is `blank`; returns the rectangles painted, in device
    // pixels.
    const std::vector<draw::DeviceRect>& Paint(bool blank) { return screen_.Paint(host_.Shown(), blank); }
    const draw::Pixels& Pixels() const { return screen_.Pixels(); }

    // The recording so far; while the game goes on it ends with the ticks
    // run so far, as if it had closed now, so that it replays as it stands.
    std::string RecordingText() const;
    // The trace kept, if any.
    const TraceKeeper* Trace() const { return trace_ ? &*trace_ : nullptr; }

private:
    draw::ClientArea Area() const override;
    void Show(const draw::DrawList& shown, const draw::DrawList& next, bool whole) override;
    void OpenNotice(std::string_view text) override;
    void CloseNotice() override;
    void Follow(const FrameGeometry& model) override;
    void Close() override;
    void HandedOver() override;
    void Paused(bool paused) override;
    void SpeedChanged(double speed) override;
    void Positioned(std::int64_t ticks, bool paused) override;
    void Queue(Event e) { events_.push_back(std::move(e)); }

    std::optional<session::Recording> recording_;
    session::StringSink recorded_;  // what this game records
    std::optional<TraceKeeper> trace_;
    PictureStore pictures_;
    Screen screen_;
    std::vector<Event> events_;
    FrameGeometry followed_{};
    host::Host host_;
    int twips_ = draw::kTwipsPerPixel;
    double ratio_ = 1;
    float decoration_ = 0;  // the frame's width less the client area's, twips
};

}  // namespace vz::embed
