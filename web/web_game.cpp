// SPDX-License-Identifier: MIT
#include "web/web_game.h"

#include <algorithm>
#include <cmath>

#include "core/numeric.h"
#include "core/window_frame.h"

namespace vz::web {
namespace {

int ToPixels(double twips, int twipsPerPixel)
{
    return WholePixels(twips, twipsPerPixel, 1, WindowFrame::kMaxPixels);
}

}  // namespace

WebGame::WebGame(Options options, PageFrame::LabelInk ink)
    : replay_(std::move(options.replay)),
      trace_(options.trace ? std::optional<TraceKeeper>(std::in_place, *options.trace) : std::nullopt),
      frame_(pictures_, std::move(ink)),
      host_(*this, {.replay = replay_ ? &*replay_ : nullptr,
                    .record = &recording_,
                    .trace = trace_ ? &*trace_ : nullptr,
                    .closeAfter = options.closeAfter})
{
}

int WebGame::FitTwips(int width, int height)
{
    int t = kFewestTwips;
    // Tries densities from kFewestTwips upward until the client area plus the side border fits the
    // width and the client height fits the height; at kMostTwips it stops even if the game still
    // does not fit.
    while (t < kMostTwips && (ToPixels(kClientWidth, t) + kSidePixels > width || ToPixels(kClientHeight, t) > height))
        ++t;
    return t;
}

FrameGeometry WebGame::LiveFrame(int twipsPerPixel, int pageWidth)
{
    const int t = std::max(1, twipsPerPixel);
    const int width = ToPixels(kClientWidth, t) + kSidePixels;
    const int height = ToPixels(kClientHeight, t);
    // Rounds half up: a page 1000 wide and a frame 701 wide give floor(149.5 + 0.5) = 150.
    const double centred = std::floor((double(pageWidth) - width) / 2 + 0.5);
    // The frame's twip limits become pixel limits at this density by integer division, so x stays
    // a whole pixel within them.
    const int x = int(std::clamp(centred, double(WindowFrame::kMinPixels / t), double(WindowFrame::kMaxPixels / t)));
    // Returns twips, with the menu bar and bottom border added to the height only.
    return {float(width * t), float(height * t + kTopBottomTwips), float(x * t)};
}

void WebGame::View(int twipsPerPixel, double ratio)
{
    twips_ = std::clamp(twipsPerPixel, 1, kMostTwips);
    // A zero, negative or non-finite ratio falls back to 1.
    ratio_ = ratio > 0 && std::isfinite(ratio) ? ratio : 1.0;
    // The frame forgets what it holds and the host shows everything again, so the next Paint
    // redraws the whole frame at the new density.
    frame_.Forget();
    host_.ShowAnew();
}

int WebGame::Needs(Picture pic, int twipsPerPixel, double ratio) const
{
    return PictureStore::Needs(host_.world(), pic, twipsPerPixel, ratio);
}

void WebGame::GivePicture(Picture pic, int scale, int width, int height, const std::uint8_t* rgba)
{
    // Redraws only when the store accepts the picture.
    if (pictures_.Give(pic, scale, width, height, rgba)) {
        frame_.Forget();
        host_.ShowAnew();
    }
}

WebGame::NextWake WebGame::Load(int pageWidth, TimePoint now)
{
    const FrameGeometry live = LiveFrame(twips_, pageWidth);
    // A replay keeps its recording's own frame, so the decoration is measured from that frame's
    // width, not the live one.
    decoration_ = (replay_ ? replay_->frame.Width : live.Width) - float(kClientWidth);
    return host_.Load(live, twips_, now);
}

draw::ClientArea WebGame::Area() const
{
    const FrameGeometry& g = host_.frame().Geometry();
    // The client width follows the frame's current width less the decoration; the height is fixed.
    return {ToPixels(double(g.Width) - double(decoration_), twips_), ToPixels(kClientHeight, twips_), twips_, ratio_};
}

void WebGame::Show(const draw::DrawList& shown, const draw::DrawList& next, bool whole)
{
    frame_.Show(shown, next, whole);
}

draw::DeviceRect WebGame::StartButton() const
{
    const Button& b = host_.world().cmdStart;
    const int left = WholePixels(b.Left, twips_, WindowFrame::kMinPixels, WindowFrame::kMaxPixels);
    const int top = WholePixels(b.Top, twips_, WindowFrame::kMinPixels, WindowFrame::kMaxPixels);
    return {left, top, ToPixels(b.Width, twips_), ToPixels(b.Height, twips_)};
}

std::int64_t WebGame::ReplayLength() const
{
    if (!replay_)
        return -1;
    if (replay_->length)
        return *replay_->length;
    // Without a stated length, the last event's tick stands in; a recording with no events has
    // length 0.
    return replay_->events.empty() ? 0 : replay_->events.back().tick;
}

std::string WebGame::Recording() const
{
    std::string text = recording_.text;
    // The end goes into a separate sink, so recording_ itself stays unended while the game runs.
    if (!host_.Closed() && host_.Loaded()) {
        session::StringSink end;
        session::Recorder(end).End(host_.Ticks());
        text += end.text;
    }
    return text;
}

}  // namespace vz::web
