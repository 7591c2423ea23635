// SPDX-License-Identifier: MIT
// The game as the browser page hosts it, with no browser in it: the host
// (the loop every front end shares), the pictures the page hands in, and
// the frame buffer the page puts on its canvas. The page gives it the
// time, the keys, the commands, the pictures and the score's glyphs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/input.h"
#include "draw/draw_list.h"
#include "host/host.h"
#include "session/playback.h"
#include "session/recording.h"
#include "web/page_frame.h"
#include "web/picture_store.h"
#include "web/trace_keeper.h"

namespace vz::web {

class WebGame final : private host::Platform {
public:
    using TimePoint = host::Host::TimePoint;
    using NextWake = host::Host::NextWake;

    // The frame around the client area in whole pixels: a border of 4
    // pixels each side, and the page's menu bar and border below it in 560
    // twips, so that the floor line lies on the client area's bottom edge
    // as in the desktop window.
    static constexpr int kSidePixels = 8, kTopBottomTwips = 560;
    // The densities a page may draw at, in twips a pixel.
    static constexpr int kFewestTwips = 15, kMostTwips = 60;

    struct Options {
        // A recording (or any replay script) to replay in its own frame.
        std::optional<session::Playback> replay{};
        // What is kept of the trace, if anything.
        std::optional<TraceKeeper::Keep> trace{};
        // The game closes after this many ticks.
        std::optional<std::int64_t> closeAfter{};
    };

    WebGame(Options options, PageFrame::LabelInk ink);

    // The fewest twips a pixel, from 15 up, at which the game fits a room
    // of `width` x `height` logical pixels; the most there are if none fits.
    static int FitTwips(int width, int height);
    // The frame a live game starts in, centred in a page `pageWidth` pixels
    // wide, at `twipsPerPixel`.
    static FrameGeometry LiveFrame(int twipsPerPixel, int pageWidth);

    // The page's density: twips a logical pixel and device pixels a
    // logical pixel. Everything is drawn anew.
    void View(int twipsPerPixel, double ratio);
    // Which files of `pic` this game needs at a density: bit k - 1 for k x.
    int Needs(Picture pic, int twipsPerPixel, double ratio) const;
    void GivePicture(Picture pic, int scale, int width, int height, const std::uint8_t* rgba);

    host::Host& Host() { return host_; }
    const host::Host& Host() const { return host_; }
    // Loads the world in a live frame centred in the page at the view's
    // density (a recording's own frame when one replays).
    NextWake Load(int pageWidth, TimePoint now);

    // The client area in logical pixels at the view's density, and the
    // Start button within it.
    draw::ClientArea ViewArea() const { return Area(); }
    draw::DeviceRect StartButton() const;
    // How many ticks the recording replayed runs, as far as it says; -1
    // without one.
    std::int64_t ReplayLength() const;
    // Whether the page's notice box should be open now.
    bool NoticeUp() const { return host_.NoticeUp(); }

    // Paints what changed since the last call into the frame, all of it
    // when the page's canvas is `blank`; returns the rectangles painted, in
    // device pixels.
    const std::vector<draw::DeviceRect>& Paint(bool blank) { return frame_.Paint(host_.Shown(), blank); }
    // Whether Paint has anything to paint.
    bool PaintPending() const { return frame_.Pending(host_.Shown()); }
    const draw::Pixels& Pixels() const { return frame_.Pixels(); }

    // The recording so far; while the game goes on it ends with the ticks
    // run so far, as if it had closed now, so that it replays as it stands.
    std::string Recording() const;
    // The trace kept, if any.
    const TraceKeeper* Trace() const { return trace_ ? &*trace_ : nullptr; }

private:
    draw::ClientArea Area() const override;
    void Show(const draw::DrawList& shown, const draw::DrawList& next, bool whole) override;
    void OpenNotice(std::string_view) override {}
    void CloseNotice() override {}
    void Follow(const FrameGeometry&) override {}
    void Close() override {}

    std::optional<session::Playback> replay_;
    session::StringSink recording_;
    std::optional<TraceKeeper> trace_;
    PictureStore pictures_;
    PageFrame frame_;
    host::Host host_;
    int twips_ = kFewestTwips;
    double ratio_ = 1;
    float decoration_ = 0;  // the frame's width less the client area's, twips
};

}  // namespace vz::web
