// SPDX-License-Identifier: MIT
// What one frame shows, with no toolkit in it: the background and every
// visible scene object back to front, in whole device pixels. Every pixel
// of a frame follows from its DrawList, so where two lists agree their
// frames agree. The desktop window paints it, compares two of them to
// repaint only what changed, and any other front end draws the same list.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "core/scene.h"
#include "core/world.h"

namespace vz::draw {

// Scene positions are twips; at the standard density a logical pixel is 15
// of them. On a small screen the window may take more twips to the pixel:
// the rules stay in twips and only the picture shrinks.
inline constexpr int kTwipsPerPixel = 15;

// The client area a frame is drawn into.
struct ClientArea {
    int width = 0, height = 0;  // logical pixels
    int twipsPerPixel = kTwipsPerPixel;
    double ratio = 1;  // device pixels a logical pixel
    friend bool operator==(const ClientArea&, const ClientArea&) = default;
};

// Whether `after` is `before` made wider and nothing else: a frame drawn
// into it keeps every pixel it had, since what is drawn hangs from the
// top-left corner, and only the new strip on the right and what changed
// need drawing.
constexpr bool Widened(const ClientArea& before, const ClientArea& after)
{
    return after.width > before.width && before.width > 0 && after.height == before.height &&
           after.twipsPerPixel == before.twipsPerPixel && after.ratio == before.ratio;
}

// Whole device pixels from (left, top), `width` across and `height` down;
// empty when either is 0 or less.
struct DeviceRect {
    int left = 0, top = 0, width = 0, height = 0;

    bool Empty() const { return width <= 0 || height <= 0; }
    bool Intersects(const DeviceRect& o) const
    {
        return !Empty() && !o.Empty() && left < o.left + o.width && o.left < left + width &&
               top < o.top + o.height && o.top < top + height;
    }
    // `by` pixels larger on every side.
    DeviceRect Grown(int by) const { return {left - by, top - by, width + 2 * by, height + 2 * by}; }
    friend bool operator==(const DeviceRect&, const DeviceRect&) = default;
};

// A picture's files are <stem>.png, <stem>@2x.png and <stem>@3x.png, the
// first `width` x `height` pixels, the others two and three times as large.
struct PictureFile {
    const char* stem;
    int width, height;
};
const PictureFile& FileOf(Picture pic);

// A hatch's lines, `width` device pixels wide every `period` device pixels.
struct Hatch {
    int period = 0, width = 0;
    friend bool operator==(const Hatch&, const Hatch&) = default;
};

// Whether a hatch of `style` inks pixel (x, y) of its tile, 0 <= x, y <
// period. The tiles repeat from the client area's top-left device pixel, so
// a hatch does not depend on what part of the frame is painted.
constexpr bool HatchInks(FillStyle style, Hatch h, int x, int y)
{
    // Upper left to lower right; the crossing lines the other way.
    const bool down = (x - y + h.period) % h.period < h.width;
    const bool up = (x + y + 1) % h.period < h.width;
    return down || (style == FillStyle::DiagonalCross && up);
}

// The scene objects a frame may show, by their member of World; an array's
// elements are told apart by their index.
enum class SceneMember : std::uint8_t {
    shpPlatform,
    shpBullet,
    imgEnemy,
    shpEnemyBullet,
    shpMissile,
    lblScore,
    shpInvincible,
    shpPlayer,
    imgPlayer,
    imgBalloon,
    imgDead,
    imgNormal,
    imgBig,
    shpMirror,
    imgMenu,
    imgHowToPlay,  // the last
};
inline constexpr int kSceneMembers = static_cast<int>(SceneMember::imgHowToPlay) + 1;

// How many objects a member holds: its array's size, or one.
constexpr int ObjectsOf(SceneMember m)
{
    switch (m) {
    case SceneMember::shpPlatform: return static_cast<int>(std::tuple_size_v<decltype(World::shpPlatform)>);
    case SceneMember::shpBullet: return static_cast<int>(std::tuple_size_v<decltype(World::shpBullet)>);
    case SceneMember::imgEnemy: return static_cast<int>(std::tuple_size_v<decltype(World::imgEnemy)>);
    default: return 1;
    }
}

struct SceneObject {
    SceneMember member{};
    std::uint8_t index = 0;
};

// The stacking order, back to front: `put(member, first, last)` for each run
// of a member's objects. The Start button, a real button on top, is not in
// it (see DrawList::start). Nothing changes the order at run time.
template <class Put>
constexpr void StackingOrder(Put&& put)
{
    using M = SceneMember;
    put(M::shpPlatform, 0, 8);
    put(M::shpBullet, 0, 6);
    put(M::imgEnemy, 1, 1);
    put(M::shpEnemyBullet, 0, 0);
    put(M::imgEnemy, 2, 2);
    put(M::imgEnemy, 0, 0);
    put(M::shpMissile, 0, 0);
    put(M::shpPlatform, 9, ObjectsOf(M::shpPlatform) - 1);
    put(M::lblScore, 0, 0);
    put(M::shpInvincible, 0, 0);
    put(M::shpPlayer, 0, 0);
    put(M::imgPlayer, 0, 0);
    put(M::imgBalloon, 0, 0);
    put(M::imgDead, 0, 0);
    put(M::imgNormal, 0, 0);
    put(M::imgBig, 0, 0);
    put(M::shpBullet, 7, ObjectsOf(M::shpBullet) - 1);
    put(M::shpMirror, 0, 0);
    put(M::imgMenu, 0, 0);
    put(M::imgHowToPlay, 0, 0);
}

// Every object of the scene in stacking order; an object's place in it is
// its depth.
inline constexpr auto kStacking = [] {
    constexpr int n = [] {
        int count = 0;
        StackingOrder([&](SceneMember, int first, int last) { count += last - first + 1; });
        return count;
    }();
    std::array<SceneObject, n> order{};
    std::size_t i = 0;
    StackingOrder([&](SceneMember m, int first, int last) {
        for (int k = first; k <= last; ++k)
            order[i++] = SceneObject{m, static_cast<std::uint8_t>(k)};
    });
    return order;
}();
inline constexpr int kSceneObjects = static_cast<int>(kStacking.size());

// The depth of one object.
constexpr int DepthOf(SceneMember m, int index = 0)
{
    for (std::size_t d = 0; d < kStacking.size(); ++d)
        if (kStacking[d].member == m && kStacking[d].index == index)
            return static_cast<int>(d);
    return -1;
}

// One visible object, in device pixels.
struct DrawItem {
    enum class Kind : std::uint8_t {
        Rectangle,  // `box`
        Ellipse,    // the ellipse filling `box`
        Circle,     // the largest circle centred in `box`
        Picture,    // `picture` scaled to `box`, each axis on its own
        Label,      // `text` in black, `fontPx` high, centred at the top of `box`, cut off at its sides
    };
    Kind kind = Kind::Rectangle;
    std::uint8_t depth = 0;  // its place in the stacking order, the same every frame
    DeviceRect box;
    // Shapes: the interior in `fill` (hatched in the list's hatch unless
    // solid, the gaps see-through), then an outline `outlineWidth` wide,
    // centred on the edge: half outside, the other half (the larger one, if
    // odd) inside. An outline of 0 is none.
    Rgb fill;
    FillStyle pattern = FillStyle::Solid;
    Rgb outline;
    std::int16_t outlineWidth = 0;
    Picture picture{};
    std::int16_t fontPx = 0;
    std::string text;
    friend bool operator==(const DrawItem&, const DrawItem&) = default;
};

// Every device pixel the item may paint: its box, and where an outline or a
// round edge reaches beyond it.
DeviceRect Reach(const DrawItem& it);

class DrawList {
public:
    static constexpr int kCapacity = kSceneObjects;
    static constexpr int kTitleSheet = DepthOf(SceneMember::imgMenu);
    static constexpr int kHowToPlaySheet = DepthOf(SceneMember::imgHowToPlay);

    // The frame `w` shows in `area`. Reuses the list's storage: a steady
    // frame allocates nothing.
    void Build(const World& w, const ClientArea& area);

    ClientArea client;
    DeviceRect device;  // the client area in device pixels
    Rgb background;
    Hatch hatch;        // of every hatched shape
    // The Start button: a real button of the front end's own, on top of the
    // frame and not drawn in it; where it stands, in logical pixels.
    struct Button {
        bool shown = false;
        DeviceRect box;
        friend bool operator==(const Button&, const Button&) = default;
    } start;

    // The visible objects by depth, back to front; what is hidden or wholly
    // outside the client area is absent.
    std::span<const DrawItem> Items() const { return {items_.data(), count_}; }
    // The item at `depth`, or null when that object is absent.
    const DrawItem* Find(int depth) const;

    friend bool operator==(const DrawList& a, const DrawList& b);

private:
    DrawItem& Add(DrawItem::Kind kind, int depth, const DeviceRect& box);

    std::array<DrawItem, kCapacity> items_{};
    std::size_t count_ = 0;
};

// Where the frame of `after` differs from that of `before`: the old and the
// new reach of every object that appeared, went or changed, back to front,
// by the layer it is drawn in (0 the scene under both sheets, 1 the title
// sheet, 2 the how-to-play sheet), so that a sheet that stays in front can
// hide what changed behind it. Reuses `out`'s storage.
using Changes = std::array<std::vector<DeviceRect>, 3>;
void FindChanges(const DrawList& before, const DrawList& after, Changes& out);

// The strip a Widened frame gained on the right, with the old edge's
// column, which a fractional density may have drawn in part; empty if the
// frame did not widen.
DeviceRect GainedStrip(const DrawList& before, const DrawList& after);

}  // namespace vz::draw
