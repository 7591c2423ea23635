// SPDX-License-Identifier: MIT
#include "embed/game.h"

#include <algorithm>
#include <cmath>

#include "core/numeric.h"
#include "core/window_frame.h"
#include "draw/density.h"

namespace vz::embed {

// Members are built in their declared order, and recording_ and trace_ come before host_, so the
// pointers handed to the host refer to optionals already filled; screen_ likewise comes after
// pictures_.
Game::Game(Options options, Screen::LabelInk ink)
    : recording_(std::move(options.recording)),
      trace_(options.trace ? std::optional<TraceKeeper>(std::in_place, *options.trace) : std::nullopt),
      screen_(pictures_, std::move(ink)),
      host_(*this, {.recording = recording_ ? &*recording_ : nullptr,
                    .speed = options.speed,
                    .at = options.at,
                    .record = &recorded_,
                    .trace = trace_ ? &*trace_ : nullptr,
                    .closeAfter = options.closeAfter,
                    // The page's first frame is the game's, at once.
                    .tickAtLoad = true})
{
}

FrameGeometry Game::LiveFrame(int twipsPerPixel, int roomWidth)
{
    // A density below 1 is taken as 1, so the divisions below never divide by zero.
    const int t = std::max(1, twipsPerPixel);
    const int width = draw::ToPixels(kClientWidth, t) + kSidePixels;
    const int height = draw::ToPixels(kClientHeight, t);
    // Rounds half up. For example, a frame 648 pixels wide in a room 1000 wide gives floor(176 +
    // 0.5) = 176.
    const double centred = std::floor((double(roomWidth) - width) / 2 + 0.5);
    // The frame's allowed range is in twips; it is brought to whole pixels at this density, then
    // multiplied back by t below, so the left edge always falls on a whole pixel.
    const int x = int(std::clamp(centred, double(WindowFrame::kMinPixels / t), double(WindowFrame::kMaxPixels / t)));
    // The width already holds the side border in pixels; the height takes the menu bar and bottom
    // border in twips.
    return {float(width * t), float(height * t + kTopBottomTwips), float(x * t)};
}

void Game::View(int twipsPerPixel, double ratio)
{
    twips_ = std::clamp(twipsPerPixel, 1, draw::kMostTwipsPerPixel);
    ratio_ = ratio > 0 && std::isfinite(ratio) ? ratio : 1.0;
    // Dropping the screen's cache before asking the host to show anew makes the next Paint draw
    // every pixel at the new density.
    screen_.Forget();
    host_.ShowAnew();
}

int Game::Needs(Picture pic, int twipsPerPixel, double ratio) const
{
    return PictureStore::Needs(host_.world(), pic, twipsPerPixel, ratio);
}

void Game::GivePicture(Picture pic, int scale, int width, int height, const std::uint8_t* rgba)
{
    // Only a file the store accepted redraws; rejected input leaves the screen as it was.
    if (pictures_.Give(pic, scale, width, height, rgba)) {
        screen_.Forget();
        host_.ShowAnew();
    }
}

Game::NextWake Game::Load(int roomWidth, TimePoint now)
{
    const FrameGeometry live = LiveFrame(twips_, roomWidth);
    // Kept in twips for Area, which subtracts it from the frame's current width; a replay uses its
    // recording's frame instead of the live one.
    decoration_ = (recording_ ? recording_->frame.Width : live.Width) - float(kClientWidth);
    return host_.Load(live, twips_, now);
}

std::vector<Event> Game::TakeEvents()
{
    std::vector<Event> taken;
    // Swapping hands over the queue and leaves events_ empty in one step.
    taken.swap(events_);
    return taken;
}

draw::ClientArea Game::Area() const
{
    if (!host_.Loaded())  // as it will load: the frame less its decoration is the client area
        return {draw::ToPixels(kClientWidth, twips_), draw::ToPixels(kClientHeight, twips_), twips_, ratio_};
    const FrameGeometry& g = host_.frame().Geometry();
    // After the load, the client width follows the frame's current width, while the height stays
    // fixed.
    return {draw::ToPixels(double(g.Width) - double(decoration_), twips_), draw::ToPixels(kClientHeight, twips_),
            twips_, ratio_};
}

// A frame shown replaces one not yet presented: the front end presents the
// last, and paints every change since the one it presented before.
void Game::Show(const draw::DrawList& shown, const draw::DrawList& next, bool whole)
{
    screen_.Show(shown, next, whole);
    Event e{.kind = Event::Kind::Shown,
            .whole = whole,
            .client = next.client,
            .device = next.device,
            .stage = next.background,
            .start = next.start,
            .resting = host_.Resting(),
            .paint = screen_.Pending(next),
            .ticks = host_.Ticks()};
    // At most one Shown event waits in the queue. The new one takes the place of the first,
    // keeping its position, and `whole` is OR-ed in, so an earlier whole redraw is not lost: true
    // then false gives true.
    for (Event& q : events_)
        if (q.kind == Event::Kind::Shown) {
            e.whole = e.whole || q.whole;
            q = std::move(e);
            return;
        }
    Queue(std::move(e));
}

void Game::OpenNotice(std::string_view text) { Queue({.kind = Event::Kind::Notice, .text = std::string(text)}); }

void Game::CloseNotice() { Queue({.kind = Event::Kind::NoticeClosed}); }

// Only a move is told: the model is followed after every tick.
void Game::Follow(const FrameGeometry& model)
{
    // Follow runs after every tick, so comparing with the last model sent keeps the queue free of
    // repeats.
    if (model == followed_)
        return;
    followed_ = model;
    Queue({.kind = Event::Kind::Followed, .frame = model});
}

void Game::Close() { Queue({.kind = Event::Kind::Closed, .ticks = host_.Ticks()}); }

void Game::HandedOver() { Queue({.kind = Event::Kind::HandedOver, .ticks = host_.Ticks()}); }

void Game::Paused(bool paused) { Queue({.kind = Event::Kind::Paused, .paused = paused}); }

void Game::SpeedChanged(double speed) { Queue({.kind = Event::Kind::Speed, .speed = speed}); }

void Game::Positioned(std::int64_t ticks, bool paused)
{
    Queue({.kind = Event::Kind::Position, .ticks = ticks, .paused = paused});
}

std::int64_t Game::ReplayLength() const
{
    return host_.ReplayEnd();
}

std::string Game::RecordingText() const
{
    std::string text = recorded_.text;
    // The end is added to a copy, so recorded_ is untouched, and each call builds it afresh from
    // the current ticks.
    if (!host_.Closed() && host_.Loaded()) {
        session::StringSink end;
        session::Recorder(end).End(host_.Ticks());
        text += end.text;
    }
    return text;
}

}  // namespace vz::embed
