// SPDX-License-Identifier: MIT
#include "draw/draw_list.h"

#include "draw/density.h"

#include <algorithm>
#include <cmath>

namespace vz::draw {
namespace {

// The stacking order holds every object of the scene exactly once, so the
// list's capacity is the scene's size.
constexpr bool EveryObjectOnce()
{
    int total = 0;
    for (int m = 0; m < kSceneMembers; ++m) {
        const auto member = static_cast<SceneMember>(m);
        for (int k = 0; k < ObjectsOf(member); ++k) {
            int seen = 0;
            for (const SceneObject& o : kStacking)
                seen += o.member == member && o.index == k;
            if (seen != 1)
                return false;
            ++total;
        }
    }
    return total == kSceneObjects;
}
static_assert(EveryObjectOnce(), "the stacking order must name every scene object once");
static_assert(kSceneObjects <= 256, "a depth is one byte");

const PictureFile kFiles[] = {
    {"player", 33, 33},      {"dead", 33, 33},     {"enemy-orange", 79, 79}, {"enemy-green", 79, 79},
    {"enemy-blue", 79, 79},  {"widener", 141, 54}, {"title", 382, 838},      {"howtoplay", 382, 838},
};
static_assert(std::size(kFiles) == static_cast<std::size_t>(Picture::HowToPlaySheet) + 1);

// Far enough outside any window to be invisible, small enough that a
// rasteriser never sees an absurd coordinate.
constexpr double kFarAway = 1 << 22;

// The label's font is 13.5 points: 270 twips high.
constexpr double kLabelTwips = 270;

// A hatch repeats every 8 standard pixels, in lines one standard pixel wide.
constexpr int kHatchPeriod = 8;

// Twips a standard pixel, the unit of outline widths, hatches and a
// picture's natural size.
constexpr double kStandardPixel = 15;

// Twips to device pixels at one density.
class Geometry {
public:
    explicit Geometry(const ClientArea& a) : scale_(a.ratio / std::max(1, a.twipsPerPixel)) {}

    // An edge, rounded to the nearest device pixel. Edges are rounded, not
    // sizes, so objects that touch in twips touch on screen.
    int Edge(double twips) const
    {
        if (!std::isfinite(twips))
            return static_cast<int>(-kFarAway);
        return static_cast<int>(std::clamp(std::round(twips * scale_), -kFarAway, kFarAway));
    }

    // A length, rounded on its own, so a picture keeps its size on screen
    // wherever it stands and is scaled once.
    int Length(double twips) const
    {
        if (!std::isfinite(twips))
            return 0;
        return static_cast<int>(std::clamp(std::round(twips * scale_), 0.0, kFarAway));
    }

    // `n` standard pixels (outlines, hatches): whole device pixels, at least
    // one, so they stay crisp at any density.
    int Pixels(int n) const
    {
        return n <= 0 ? 0 : std::max(1, static_cast<int>(std::lround(n * kStandardPixel * scale_)));
    }

    DeviceRect Box(float left, float top, float width, float height) const
    {
        const int x0 = Edge(left), y0 = Edge(top);
        const int x1 = Edge(double(left) + width), y1 = Edge(double(top) + height);
        return {x0, y0, x1 - x0, y1 - y0};
    }

private:
    double scale_;  // device pixels a twip
};

}  // namespace

const PictureFile& FileOf(Picture pic) { return kFiles[static_cast<std::size_t>(pic)]; }

DeviceRect Reach(const DrawItem& it)
{
    switch (it.kind) {
    case DrawItem::Kind::Rectangle: return it.box.Grown(it.outlineWidth / 2);
    // Half the outline lies outside; a round edge may touch one pixel more.
    case DrawItem::Kind::Ellipse:
    case DrawItem::Kind::Circle: return it.box.Grown(it.outlineWidth / 2 + 1);
    case DrawItem::Kind::Picture:
    case DrawItem::Kind::Label: break;  // the caption is cut off at the label's sides
    }
    return it.box;
}

DrawItem& DrawList::Add(DrawItem::Kind kind, int depth, const DeviceRect& box)
{
    DrawItem& it = items_[count_++];  // at most one item a depth: never past the end
    it = DrawItem{};
    it.kind = kind;
    it.depth = static_cast<std::uint8_t>(depth);
    it.box = box;
    return it;
}

const DrawItem* DrawList::Find(int depth) const
{
    const auto items = Items();
    const auto at = std::lower_bound(items.begin(), items.end(), depth,
                                     [](const DrawItem& it, int d) { return it.depth < d; });
    return at != items.end() && at->depth == depth ? &*at : nullptr;
}

void FindChanges(const DrawList& before, const DrawList& after, Changes& out)
{
    for (auto& layer : out)
        layer.clear();
    const auto moved = [&out](const DrawItem& it) {
        const std::size_t layer = it.depth < DrawList::kTitleSheet ? 0 : it.depth < DrawList::kHowToPlaySheet ? 1 : 2;
        out[layer].push_back(Reach(it));
    };
    // Both lists run by depth: an object in one list only appeared or went;
    // one in both changed if its items differ.
    const auto a = before.Items(), b = after.Items();
    std::size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        if (j == b.size() || (i < a.size() && a[i].depth < b[j].depth)) {
            moved(a[i++]);
        } else if (i == a.size() || b[j].depth < a[i].depth) {
            moved(b[j++]);
        } else {
            if (!(a[i] == b[j])) {
                moved(a[i]);
                moved(b[j]);
            }
            ++i;
            ++j;
        }
    }
}

DeviceRect GainedStrip(const DrawList& before, const DrawList& after)
{
    if (!Widened(before.client, after.client) || after.device.width <= before.device.width)
        return {};
    const int from = std::max(0, before.device.width - 1);
    return {from, 0, after.device.width - from, after.device.height};
}

bool operator==(const DrawList& a, const DrawList& b)
{
    return a.client == b.client && a.device == b.device && a.background == b.background && a.hatch == b.hatch &&
           a.start == b.start && std::equal(a.Items().begin(), a.Items().end(), b.Items().begin(), b.Items().end());
}

void DrawList::Build(const World& w, const ClientArea& area)
{
    const Geometry g(area);
    client = area;
    device = DeviceRect{0, 0, static_cast<int>(std::ceil(area.width * area.ratio - 1e-9)),
                        static_cast<int>(std::ceil(area.height * area.ratio - 1e-9))};
    background = w.BackColor;
    hatch = Hatch{g.Pixels(kHatchPeriod), g.Pixels(1)};
    count_ = 0;
    const vz::Button& b = w.cmdStart;
    const int t = area.twipsPerPixel;
    start = {b.Visible, {ToPixels(b.Left, t), ToPixels(b.Top, t), ToPixels(b.Width, t), ToPixels(b.Height, t)}};

    const auto shape = [&](const Shape& s, int depth, FillStyle pattern) {
        if (!s.Visible)
            return;
        const DeviceRect box = g.Box(s.Left, s.Top, s.Width, s.Height);
        if (box.Empty())
            return;
        const DrawItem::Kind kind = s.Kind == ShapeKind::Rectangle ? DrawItem::Kind::Rectangle
                                    : s.Kind == ShapeKind::Circle  ? DrawItem::Kind::Circle
                                                                   : DrawItem::Kind::Ellipse;
        DrawItem& it = Add(kind, depth, box);
        it.fill = s.FillColor;
        it.pattern = pattern;
        it.outlineWidth = static_cast<std::int16_t>(g.Pixels(std::clamp<int>(s.BorderWidth, 0, 64)));
        it.outline = it.outlineWidth > 0 ? s.BorderColor : Rgb{};
        if (!Reach(it).Intersects(device))
            --count_;  // wholly outside: taken back
    };
    const auto picture = [&](const Image& img, int depth) {
        if (!img.Visible)
            return;
        const PictureFile& file = FileOf(img.Pic);
        const int width = img.Stretch ? g.Length(img.Width) : g.Length(file.width * kStandardPixel);
        const int height = img.Stretch ? g.Length(img.Height) : g.Length(file.height * kStandardPixel);
        const DeviceRect box{g.Edge(img.Left), g.Edge(img.Top), width, height};
        if (box.Intersects(device))
            Add(DrawItem::Kind::Picture, depth, box).picture = img.Pic;
    };
    const auto label = [&](const Label& l, int depth) {
        if (!l.Visible || l.Caption.empty())
            return;
        const DeviceRect box = g.Box(l.Left, l.Top, l.Width, l.Height);
        if (!box.Intersects(device))
            return;
        DrawItem& it = Add(DrawItem::Kind::Label, depth, box);
        it.fontPx = static_cast<std::int16_t>(std::max(1, g.Length(kLabelTwips)));
        it.text = l.Caption;
    };

    for (int depth = 0; depth < kSceneObjects; ++depth) {
        const std::size_t i = kStacking[static_cast<std::size_t>(depth)].index;
        switch (kStacking[static_cast<std::size_t>(depth)].member) {
        case SceneMember::shpPlatform: shape(w.shpPlatform[i], depth, w.shpPlatform[i].Fill); break;
        case SceneMember::shpBullet: shape(w.shpBullet[i], depth, w.shpBullet[i].Fill); break;
        case SceneMember::imgEnemy: picture(w.imgEnemy[i], depth); break;
        case SceneMember::shpEnemyBullet: shape(w.shpEnemyBullet, depth, w.shpEnemyBullet.Fill); break;
        case SceneMember::shpMissile: shape(w.shpMissile, depth, w.shpMissile.Fill); break;
        case SceneMember::lblScore: label(w.lblScore, depth); break;
        case SceneMember::shpInvincible: shape(w.shpInvincible, depth, w.shpInvincible.Fill); break;
        case SceneMember::shpPlayer:
            // The player's pattern comes from its invincible look, not its fill.
            shape(w.shpPlayer, depth,
                  w.shpPlayer.InvincibleLook == kHatchedLook ? FillStyle::DownwardDiagonal : FillStyle::Solid);
            break;
        case SceneMember::imgPlayer: picture(w.imgPlayer, depth); break;
        case SceneMember::imgBalloon: picture(w.imgBalloon, depth); break;
        case SceneMember::imgDead: picture(w.imgDead, depth); break;
        case SceneMember::imgNormal: picture(w.imgNormal, depth); break;
        case SceneMember::imgBig: picture(w.imgBig, depth); break;
        case SceneMember::shpMirror: shape(w.shpMirror, depth, w.shpMirror.Fill); break;
        case SceneMember::imgMenu: picture(w.imgMenu, depth); break;
        case SceneMember::imgHowToPlay: picture(w.imgHowToPlay, depth); break;
        }
    }
}

}  // namespace vz::draw
