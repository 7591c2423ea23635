// SPDX-License-Identifier: MIT
#include "web/web_game.h"

#include <algorithm>
#include <cmath>

#include "core/flow.h"
#include "core/headless_frame.h"
#include "core/numeric.h"
#include "core/rules.h"
#include "core/tick.h"
#include "session/playback.h"

namespace vz::web {
namespace {

int Pixels(double twips, int twipsPerPixel)
{
    return WholePixels(twips, twipsPerPixel, 1, WindowFrame::kMaxPixels);
}

view::DeviceRect Union(const view::DeviceRect& a, const view::DeviceRect& b)
{
    if (a.Empty())
        return b;
    if (b.Empty())
        return a;
    const int l = std::min(a.left, b.left), t = std::min(a.top, b.top);
    const int r = std::max(a.left + a.width, b.left + b.width), btm = std::max(a.top + a.height, b.top + b.height);
    return {l, t, r - l, btm - t};
}

// Past this many changed places a frame repaints the box around them all.
constexpr std::size_t kMostDamage = 256;

std::int64_t Area(const view::DeviceRect& r) { return r.Empty() ? 0 : std::int64_t(r.width) * r.height; }

// Joins changed places whose common box costs little more than the two, so
// that a moved object (its old and new place) is painted and put on the
// canvas once.
void Merge(std::vector<view::DeviceRect>& rects)
{
    constexpr std::int64_t kSlack = 256;  // pixels a join may paint for nothing
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < rects.size(); ++i) {
            for (std::size_t j = i + 1; j < rects.size();) {
                const view::DeviceRect u = Union(rects[i], rects[j]);
                if (Area(u) <= Area(rects[i]) + Area(rects[j]) + kSlack) {
                    rects[i] = u;
                    rects.erase(rects.begin() + std::ptrdiff_t(j));
                    joined = true;
                } else {
                    ++j;
                }
            }
        }
    }
}

}  // namespace

WebGame::WebGame(LabelInk ink)
    : scheduler_([this] { return Tick(); }, [this] { return !playing_ && AtRest(world()); }),
      keys_([this](int code, bool down) { Take(down ? Input::KeyDown(code) : Input::KeyUp(code), now_); }),
      raster_([this](Picture pic, int scale) -> const view::Pixels* {
                  const view::Pixels& p = pictures_[std::size_t(pic)][std::size_t(scale - 1)];
                  return p.bytes.empty() ? nullptr : &p;
              },
              [this](const view::DrawItem& label) { return LabelCoverage(label); }),
      ink_(std::move(ink))
{
    session_.RecordTo(recording_, "vodevevizer " VZ_VERSION);
    session_.OnNotice([this](std::string_view text) { notice_ = std::string(text); });
}

bool WebGame::Play(std::string_view script, std::string_view name, std::string& error)
{
    session::Playback playback;
    if (!session::ParsePlayback(script, name, playback, error))
        return false;
    playbackFrame_ = playback.frame;
    playbackTwips_ = playback.twipsPerPixel;
    hasPlayback_ = true;
    session_.Play(std::move(playback.events));
    return true;
}

FrameGeometry WebGame::LiveFrame(int twipsPerPixel, int left)
{
    const int t = std::max(1, twipsPerPixel);
    const int width = Pixels(kClientWidth, t) + kSidePixels;
    const int height = Pixels(kClientHeight, t);
    const int x = std::clamp(left, WindowFrame::kMinPixels / t, WindowFrame::kMaxPixels / t);
    return {float(width * t), float(height * t + kTopBottomTwips), float(x * t)};
}

void WebGame::View(int twipsPerPixel, double ratio)
{
    twips_ = std::max(1, twipsPerPixel);
    ratio_ = ratio > 0 && std::isfinite(ratio) ? ratio : 1.0;
    raster_.Forget();
    allDamaged_ = true;
    if (Loaded())
        Show();
}

int WebGame::Needs(Picture pic, int twipsPerPixel, double ratio) const
{
    // Every picture object shown, at each size it takes: the face also at
    // the balloon's size, and as the dead face.
    World w = world();
    for (Image* img : {&w.imgHowToPlay, &w.imgMenu, &w.imgBig, &w.imgNormal, &w.imgDead, &w.imgBalloon,
                       &w.imgPlayer, &w.imgEnemy[0], &w.imgEnemy[1], &w.imgEnemy[2]}) {
        img->Visible = true;
        img->Left = img->Top = 0;
    }
    int needs = 0;
    const auto add = [&](const World& shown) {
        view::DrawList list;
        list.Build(shown, {1, 1, std::max(1, twipsPerPixel), ratio > 0 && std::isfinite(ratio) ? ratio : 1.0});
        for (const view::DrawItem& it : list.Items())
            if (it.kind == view::DrawItem::Kind::Picture && it.picture == pic)
                needs |= 1 << (view::PictureScale(view::FileOf(pic), it.box.width, it.box.height) - 1);
    };
    for (const Picture face : {Picture::PlayerFace, Picture::DeadFace}) {
        for (const float size : {0.0f, 1.0f}) {
            World v = w;
            v.imgPlayer.Pic = face;
            if (size > 0) {
                v.imgPlayer.Width = kBalloonWidth;
                v.imgPlayer.Height = kBalloonHeight;
            }
            add(v);
        }
    }
    return needs;
}

void WebGame::GivePicture(Picture pic, int scale, int width, int height, const std::uint8_t* rgba)
{
    if (scale < 1 || scale > 3 || width <= 0 || height <= 0)
        return;
    view::Pixels& p = pictures_[std::size_t(pic)][std::size_t(scale - 1)];
    p.width = width;
    p.height = height;
    p.bytes.assign(rgba, rgba + std::size_t(width) * std::size_t(height) * 4);
    view::Premultiply(p.bytes.data(), std::size_t(width) * std::size_t(height));
    raster_.Forget();
    allDamaged_ = true;
}

bool WebGame::HasPicture(Picture pic, int scale) const
{
    return scale >= 1 && scale <= 3 && !pictures_[std::size_t(pic)][std::size_t(scale - 1)].bytes.empty();
}

void WebGame::Load(FrameGeometry live, int twipsPerPixel)
{
    if (Loaded())
        return;
    if (endAfter_ && *endAfter_ <= 0)
        closed_ = true;
    if (hasPlayback_)
        session_.Load(playbackFrame_, playbackTwips_);
    else
        session_.Load(live, twipsPerPixel);
    playing_ = session_.Playing();
    if (closed_)
        session_.End();
    decoration_ = session_.frame().Width() - float(kClientWidth);
    allDamaged_ = true;
    Show();
}

void WebGame::Start(TimePoint now)
{
    now_ = now;
    scheduler_.Start(now);
}

std::optional<int> WebGame::Pulse(TimePoint now)
{
    if (!Loaded() || closed_ || notice_)
        return std::nullopt;
    now_ = now;
    scheduler_.Pulse(now);
    return WakeIn(now);
}

std::optional<int> WebGame::WakeIn(TimePoint now) const
{
    if (!Loaded() || closed_ || notice_)
        return std::nullopt;
    return scheduler_.WakeInMs(now);
}

bool WebGame::Tick()
{
    ticking_ = true;
    scheduler_.TickBegins();
    keys_.Flush();
    if (playing_ && !closed_) {
        if (!session_.DeliverDue())
            Close();
        else if (!session_.Playing())
            playing_ = false;  // the player takes over from here
    }
    if (closed_) {
        ticking_ = false;
        return false;
    }
    session_.Tick();
    scheduler_.TickEnded();
    ticking_ = false;
    if (endAfter_ && session_.Ticks() >= *endAfter_) {
        Close();
        Show();
        return false;
    }
    if (notice_) {
        Show();  // the frame under the box
        return false;
    }
    if (!scheduler_.InBatch(now_)) {
        const bool changed = Show();
        scheduler_.Shown(changed, [this] { return QuietAhead(); });
    }
    return true;
}

void WebGame::Take(const Input& in, TimePoint now)
{
    if (!Loaded() || closed_ || notice_)
        return;
    if (playing_ && in.kind != Input::Kind::MenuExit)
        return;  // the recording plays; the player watches
    // Ticks held back while the world rested come first: the input lands
    // after as many ticks as it would have on the beat.
    if (!ticking_) {
        now_ = now;
        scheduler_.CatchUp(now);
        if (closed_ || notice_)
            return;
    }
    if (!session_.Take(in)) {
        Close();
        return;
    }
    Show();
    scheduler_.InputTaken();  // the tick after an input comes on the beat
}

void WebGame::Key(int code, bool down, std::uint64_t stamp, TimePoint now)
{
    if (!Loaded() || closed_ || notice_)
        return;  // meant for the notice box, which lets every key go
    now_ = now;
    if (down) {
        keys_.Press(code, stamp);
        return;
    }
    // Held back for the next tick, as an input: after the ticks due before
    // it, and that tick on the beat.
    scheduler_.CatchUp(now);
    if (closed_ || notice_)
        return;
    keys_.Release(code, stamp);
    scheduler_.InputTaken();
}

void WebGame::Click(Input::Kind what, TimePoint now)
{
    if (what == Input::Kind::MenuExit && (!Loaded() || notice_)) {
        Close();  // nothing for the world to take: just go
        return;
    }
    Take(Input{what, 0, {}}, now);
}

void WebGame::LostFocus(TimePoint now)
{
    if (!Loaded() || closed_ || notice_)
        return;
    now_ = now;
    keys_.ReleaseAll();
}

void WebGame::CloseNotice(TimePoint now)
{
    if (!notice_)
        return;
    notice_.reset();
    now_ = now;
    // The box held the game still; pick up the beat from now. The player's
    // hands were on the box: no key stays held.
    scheduler_.Resync(now);
    keys_.ReleaseAll();
}

void WebGame::Close()
{
    if (closed_)
        return;
    closed_ = true;
    notice_.reset();
    session_.End();
}

bool WebGame::Show()
{
    const FrameGeometry& g = session_.frame().Geometry();
    area_ = view::ClientArea{Pixels(double(g.Width) - double(decoration_), twips_), Pixels(kClientHeight, twips_),
                             twips_, ratio_};
    view::DrawList& next = next_;
    next.Build(world(), area_);
    if (!allDamaged_ && next == latest_)
        return false;
    if (!(next.device == latest_.device && next.background == latest_.background && next.hatch == latest_.hatch)) {
        allDamaged_ = true;
    } else if (!allDamaged_) {
        // A sheet that covers everything, unchanged, hides every change
        // behind it.
        std::size_t hidden = 0;  // the layers it hides
        for (const int sheet : {view::DrawList::kHowToPlaySheet, view::DrawList::kTitleSheet}) {
            const view::DrawItem* a = latest_.Find(sheet);
            const view::DrawItem* b = next.Find(sheet);
            if (a && b && *a == *b && a->box.left <= 0 && a->box.top <= 0 &&
                a->box.left + a->box.width >= next.device.width && a->box.top + a->box.height >= next.device.height &&
                HasPicture(a->picture, 1) && pictures_[std::size_t(a->picture)][0].Opaque()) {
                hidden = sheet == view::DrawList::kHowToPlaySheet ? 2 : 1;
                break;
            }
        }
        view::FindChanges(latest_, next, changes_);
        for (std::size_t layer = hidden; layer < changes_.size(); ++layer)
            for (const view::DeviceRect& r : changes_[layer])
                Damage(r);
    }
    std::swap(latest_, next);
    return true;
}

void WebGame::Damage(const view::DeviceRect& r)
{
    if (r.Empty())
        return;
    if (damage_.size() < kMostDamage) {
        damage_.push_back(r);
        return;
    }
    view::DeviceRect all = r;
    for (const view::DeviceRect& d : damage_)
        all = Union(all, d);
    damage_.assign(1, all);
}

// Whether the next ticks, with no input, change nothing the player can see:
// a dead face falling out of sight, say. They are tried on a copy of the
// world in a frame of its own, so nothing reaches the page or the trace.
bool WebGame::QuietAhead()
{
    if (playing_ || keys_.Holding())
        return false;  // an input is due at a tick of its own
    const WindowFrame& model = session_.frame();
    HeadlessFrame frame(model.Width(), model.Height(), model.Left(), model.TwipsPerPixel());
    World ahead = world();
    ahead.frame = &frame;
    view::DrawList list;
    for (int k = 0; k < session::TickScheduler::kQuietTicks; ++k) {
        RunTick(ahead);
        if (frame.Notices() != 0 || !(frame.Geometry() == model.Geometry()) ||
            ahead.cmdStart.Visible != world().cmdStart.Visible || ahead.ExitRequested)
            return false;
        list.Build(ahead, area_);
        if (!(list == latest_))
            return false;
    }
    return true;
}

view::DeviceRect WebGame::StartButton() const
{
    const Button& b = world().cmdStart;
    const int left = WholePixels(b.Left, twips_, WindowFrame::kMinPixels, WindowFrame::kMaxPixels);
    const int top = WholePixels(b.Top, twips_, WindowFrame::kMinPixels, WindowFrame::kMaxPixels);
    return {left, top, Pixels(b.Width, twips_), Pixels(b.Height, twips_)};
}

const std::vector<view::DeviceRect>& WebGame::Paint()
{
    painted_.clear();
    if (!Loaded())
        return painted_;
    if (allDamaged_) {
        damage_.assign(1, latest_.device);
        allDamaged_ = false;
    }
    Merge(damage_);
    for (const view::DeviceRect& r : damage_) {
        raster_.Draw(latest_, r, frame_);
        const int l = std::max(0, r.left), t = std::max(0, r.top);
        const int rr = std::min(frame_.width, r.left + r.width), b = std::min(frame_.height, r.top + r.height);
        if (rr > l && b > t)
            painted_.push_back({l, t, rr - l, b - t});
    }
    damage_.clear();
    return painted_;
}

const std::vector<std::uint8_t>* WebGame::LabelCoverage(const view::DrawItem& label)
{
    if (!ink_)
        return nullptr;
    Ink& k = label_;
    if (!k.ready || k.text != label.text || k.fontPx != label.fontPx || k.width != label.box.width ||
        k.height != label.box.height) {
        k.text = label.text;
        k.fontPx = label.fontPx;
        k.width = label.box.width;
        k.height = label.box.height;
        k.coverage.assign(std::size_t(k.width) * std::size_t(k.height), 0);
        ink_(label, k.coverage);
        k.ready = true;
    }
    return &k.coverage;
}

std::string WebGame::Recording() const
{
    std::string text = recording_.text;
    if (!closed_ && Loaded()) {
        session::StringSink end;
        session::Recorder(end).End(session_.Ticks());
        text += end.text;
    }
    return text;
}

}  // namespace vz::web
