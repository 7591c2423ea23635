// SPDX-License-Identifier: MIT
#include "draw/draw_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "core/headless_frame.h"
#include "draw/density.h"

namespace vz {

void PrintTo(const Rgb& c, std::ostream* os) { *os << "(" << +c.r << "," << +c.g << "," << +c.b << ")"; }

namespace draw {

void PrintTo(const DeviceRect& r, std::ostream* os)
{
    *os << "{" << r.left << ", " << r.top << ", " << r.width << " x " << r.height << "}";
}
void PrintTo(const Hatch& h, std::ostream* os) { *os << "every " << h.period << " px, " << h.width << " wide"; }

namespace {

const ClientArea kStart{366, 780};

// The world as laid out: every object at its place, all of them visible
// but the two face holders.
struct LaidOut {
    HeadlessFrame frame;
    World w = MakeWorld(frame);
    DrawList list;

    const DrawList& Build(const ClientArea& area = kStart)
    {
        list.Build(w, area);
        return list;
    }
};

const char* Name(SceneMember m)
{
    static const char* const names[] = {
        "shpPlatform", "shpBullet", "imgEnemy",   "shpEnemyBullet", "shpMissile", "lblScore",
        "shpInvincible", "shpPlayer", "imgPlayer", "imgBalloon", "imgDead",    "imgNormal",
        "imgBig",      "shpMirror", "imgMenu",    "imgHowToPlay",
    };
    static_assert(std::size(names) == kSceneMembers);
    return names[static_cast<int>(m)];
}

// The stacking order written as runs: "shpPlatform(0..8) imgEnemy(1) ...".
std::string Runs()
{
    std::string out;
    for (std::size_t d = 0; d < kStacking.size();) {
        const SceneObject first = kStacking[d];
        std::size_t end = d + 1;
        while (end < kStacking.size() && kStacking[end].member == first.member &&
               kStacking[end].index == kStacking[end - 1].index + 1)
            ++end;
        out += out.empty() ? "" : " ";
        out += Name(first.member);
        if (ObjectsOf(first.member) > 1) {
            out += "(" + std::to_string(first.index);
            if (end - d > 1)
                out += ".." + std::to_string(kStacking[end - 1].index);
            out += ")";
        }
        d = end;
    }
    return out;
}

std::vector<int> Depths(const DrawList& list)
{
    std::vector<int> depths;
    for (const DrawItem& it : list.Items())
        depths.push_back(it.depth);
    return depths;
}

TEST(DrawList, ObjectsStackBackToFrontInTheScenesOrder)
{
    EXPECT_EQ(Runs(),
              "shpPlatform(0..8) shpBullet(0..6) imgEnemy(1) shpEnemyBullet imgEnemy(2) imgEnemy(0) shpMissile "
              "shpPlatform(9..12) lblScore shpInvincible shpPlayer imgPlayer imgBalloon imgDead imgNormal imgBig "
              "shpBullet(7..24) shpMirror imgMenu imgHowToPlay");
    EXPECT_EQ(DrawList::kCapacity, kPlatforms + kBullets + kEnemies + 13);
}

// Every object that is visible and reaches into the client area is in the
// list once, at its depth, in stacking order.
TEST(DrawList, LaidOutWorldShowsWhatIsVisibleInStackingOrder)
{
    LaidOut s;
    // Hidden: the two face holders. Outside: the yellow bullet, above the
    // window.
    const std::vector<int> absent{DepthOf(SceneMember::shpBullet, 6), DepthOf(SceneMember::imgDead),
                                  DepthOf(SceneMember::imgNormal)};
    std::vector<int> want;
    for (int d = 0; d < kSceneObjects; ++d)
        if (std::find(absent.begin(), absent.end(), d) == absent.end())
            want.push_back(d);
    EXPECT_EQ(Depths(s.Build()), want);

    // Everything shown at once fills the list to its capacity.
    s.w.imgDead.Visible = true;
    s.w.imgNormal.Visible = true;
    s.w.shpBullet[6].Top = 0;
    EXPECT_EQ(s.Build().Items().size(), std::size_t(DrawList::kCapacity));

    const struct {
        SceneMember member;
        int index;
        DrawItem::Kind kind;
    } kinds[] = {
        {SceneMember::shpPlatform, 12, DrawItem::Kind::Rectangle}, {SceneMember::shpBullet, 3, DrawItem::Kind::Rectangle},
        {SceneMember::imgEnemy, 2, DrawItem::Kind::Picture},       {SceneMember::shpEnemyBullet, 0, DrawItem::Kind::Circle},
        {SceneMember::lblScore, 0, DrawItem::Kind::Label},         {SceneMember::shpInvincible, 0, DrawItem::Kind::Circle},
        {SceneMember::shpPlayer, 0, DrawItem::Kind::Ellipse},      {SceneMember::imgBig, 0, DrawItem::Kind::Picture},
        {SceneMember::shpMirror, 0, DrawItem::Kind::Rectangle},    {SceneMember::imgHowToPlay, 0, DrawItem::Kind::Picture},
    };
    for (const auto& k : kinds) {
        const DrawItem* it = s.list.Find(DepthOf(k.member, k.index));
        ASSERT_NE(it, nullptr) << Name(k.member) << " " << k.index;
        EXPECT_EQ(it->kind, k.kind) << Name(k.member) << " " << k.index;
    }
    EXPECT_EQ(s.list.Find(DrawList::kTitleSheet)->picture, Picture::TitleSheet);
    EXPECT_EQ(s.list.Find(DepthOf(SceneMember::imgDead))->picture, Picture::DeadFace);
    EXPECT_EQ(s.list.Find(DepthOf(SceneMember::lblScore))->text, "0");
    EXPECT_EQ(s.list.background, (Rgb{0, 0, 128}));
}

// An object is left out when it is hidden, has nothing to show, or lies
// wholly outside the client area, its outline and round edge included.
TEST(DrawList, WhatIsHiddenOrWhollyOutsideIsAbsent)
{
    const struct {
        const char* what;
        int depth;
        std::function<void(World&)> change;
        bool present;
    } cases[] = {
        {"a hidden platform", DepthOf(SceneMember::shpPlatform, 0), [](World& w) { w.shpPlatform[0].Visible = false; },
         false},
        {"a parked bullet", DepthOf(SceneMember::shpBullet, 0), [](World& w) { Park(w.shpBullet[0]); }, false},
        {"an empty caption", DepthOf(SceneMember::lblScore), [](World& w) { w.lblScore.Caption.clear(); }, false},
        {"a hidden title sheet", DrawList::kTitleSheet, [](World& w) { w.imgMenu.Visible = false; }, false},
        {"a platform of no height", DepthOf(SceneMember::shpPlatform, 1), [](World& w) { w.shpPlatform[1].Height = 0; },
         false},
        // The box ends at the window's left edge; half the outline of 3
        // reaches in, one pixel.
        {"an outline reaching in", DepthOf(SceneMember::shpPlatform, 0), [](World& w) { w.shpPlatform[0].Left = -1215; },
         true},
        {"an outline wholly outside", DepthOf(SceneMember::shpPlatform, 0),
         [](World& w) { w.shpPlatform[0].Left = -1230; }, false},
        // A round edge may touch one pixel more than its outline.
        {"a round edge reaching in", DepthOf(SceneMember::shpEnemyBullet),
         [](World& w) { w.shpEnemyBullet.Left = 366 * 15 + 15; }, true},
        {"a round edge wholly outside", DepthOf(SceneMember::shpEnemyBullet),
         [](World& w) { w.shpEnemyBullet.Left = 366 * 15 + 2 * 15; }, false},
        {"a picture at the right edge", DepthOf(SceneMember::imgEnemy, 0),
         [](World& w) { w.imgEnemy[0].Left = 366 * 15 - 15; }, true},
        {"a picture past the right edge", DepthOf(SceneMember::imgEnemy, 0),
         [](World& w) { w.imgEnemy[0].Left = 366 * 15; }, false},
        {"a stretched face below the window", DepthOf(SceneMember::imgPlayer),
         [](World& w) { w.imgPlayer.Top = 780 * 15; }, false},
        {"a face at a far-off place", DepthOf(SceneMember::imgPlayer), [](World& w) { w.imgPlayer.Top = 3e38f; },
         false},
    };
    for (const auto& c : cases) {
        LaidOut s;
        ASSERT_NE(s.Build().Find(c.depth), nullptr) << c.what << ": shown as laid out";
        c.change(s.w);
        EXPECT_EQ(s.Build().Find(c.depth) != nullptr, c.present) << c.what;
        // Nothing else came or went.
        EXPECT_EQ(s.list.Items().size(), 51u - (c.present ? 0 : 1)) << c.what;
    }
}

// Edges are rounded to whole device pixels; outlines, hatches and the font
// keep their size on screen in whole device pixels, at least one.
TEST(DrawList, DevicePixelsAtEveryDensity)
{
    const struct {
        ClientArea area;
        DeviceRect device, platform;
        int platformOutline, playerOutline;
        Hatch hatch;
        int fontPx;
        DeviceRect enemy;  // at its natural size, 79 pixels at 1x
    } cases[] = {
        {{366, 780, 15, 1}, {0, 0, 366, 780}, {176, 504, 81, 25}, 3, 4, {8, 1}, 18, {264, 216, 79, 79}},
        {{366, 780, 15, 1.5}, {0, 0, 549, 1170}, {264, 756, 122, 38}, 5, 6, {12, 2}, 27, {396, 324, 119, 119}},
        {{366, 780, 15, 2}, {0, 0, 732, 1560}, {352, 1008, 162, 50}, 6, 8, {16, 2}, 36, {528, 432, 158, 158}},
        {{305, 650, 18, 1}, {0, 0, 305, 650}, {147, 420, 67, 21}, 3, 3, {7, 1}, 15, {220, 180, 66, 66}},
        {{367, 781, 15, 1.25}, {0, 0, 459, 977}, {220, 630, 101, 31}, 4, 5, {10, 1}, 23, {330, 270, 99, 99}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("ratio " + std::to_string(c.area.ratio) + ", " + std::to_string(c.area.twipsPerPixel) +
                     " twips a pixel");
        LaidOut s;
        s.w.shpPlayer.InvincibleLook = kHatchedLook;
        const DrawList& list = s.Build(c.area);
        EXPECT_EQ(list.device, c.device);
        EXPECT_EQ(list.hatch, c.hatch);
        const DrawItem& platform = *list.Find(DepthOf(SceneMember::shpPlatform, 0));
        EXPECT_EQ(platform.box, c.platform);
        EXPECT_EQ(platform.outlineWidth, c.platformOutline);
        EXPECT_EQ(list.Find(DepthOf(SceneMember::shpPlayer))->outlineWidth, c.playerOutline);
        const DrawItem& label = *list.Find(DepthOf(SceneMember::lblScore));
        EXPECT_EQ(label.fontPx, c.fontPx);
        const DrawItem& enemy = *list.Find(DepthOf(SceneMember::imgEnemy, 0));
        EXPECT_EQ(enemy.box, c.enemy);
        // The outline reaches half its width outside the box, a round
        // edge one pixel more.
        const int out = c.platformOutline / 2;
        EXPECT_EQ(Reach(platform), (DeviceRect{c.platform.left - out, c.platform.top - out,
                                               c.platform.width + 2 * out, c.platform.height + 2 * out}));
        const DrawItem& ring = *list.Find(DepthOf(SceneMember::shpInvincible));
        EXPECT_EQ(Reach(ring).left, ring.box.left - ring.outlineWidth / 2 - 1);
        EXPECT_EQ(Reach(enemy), enemy.box);
    }
}

TEST(DrawList, ShapesCarryTheirFillPatternAndOutline)
{
    LaidOut s;
    s.w.shpPlayer.Fill = FillStyle::DiagonalCross;  // the look decides, not the fill
    s.w.shpPlayer.BorderWidth = 2;
    s.w.shpPlatform[4].FillColor = kWhite;
    s.w.shpPlatform[5].BorderWidth = 0;
    for (const std::int16_t look : {kPlainLook, kHatchedLook}) {
        s.w.shpPlayer.InvincibleLook = look;
        const DrawList& list = s.Build();
        const DrawItem& player = *list.Find(DepthOf(SceneMember::shpPlayer));
        EXPECT_EQ(player.pattern, look == kHatchedLook ? FillStyle::DownwardDiagonal : FillStyle::Solid);
        EXPECT_EQ(player.fill, kRed);
        EXPECT_EQ(player.outline, kBlack);
        EXPECT_EQ(player.outlineWidth, 2);
    }
    const DrawItem& mirror = *s.list.Find(DepthOf(SceneMember::shpMirror));
    EXPECT_EQ(mirror.pattern, FillStyle::DiagonalCross);
    EXPECT_EQ(mirror.fill, (Rgb{128, 128, 128}));
    EXPECT_EQ(mirror.outline, kWhite);
    EXPECT_EQ(s.list.Find(DepthOf(SceneMember::shpPlatform, 4))->fill, kWhite);
    const DrawItem& bare = *s.list.Find(DepthOf(SceneMember::shpPlatform, 5));
    EXPECT_EQ(bare.outlineWidth, 0);
    EXPECT_EQ(bare.outline, Rgb{}) << "no outline, no colour to tell lists apart by";
}

// Two lists agree exactly when their frames would: a move of less than a
// device pixel changes nothing, a pixel's move does.
TEST(DrawList, ListsAgreeWhenTheirFramesWould)
{
    LaidOut a, b;
    EXPECT_TRUE(a.Build() == b.Build());
    b.w.shpPlatform[3].Left += 7;  // under half a pixel
    EXPECT_TRUE(a.Build() == b.Build());
    b.w.shpPlatform[3].Left += 1;
    EXPECT_FALSE(a.Build() == b.Build());
    b.w.shpPlatform[3].Left -= 8;
    b.w.lblScore.Caption = "10";
    EXPECT_FALSE(a.Build() == b.Build());
    b.w.lblScore.Caption = "0";
    EXPECT_FALSE(a.Build({366, 780, 15, 1}) == b.Build({366, 780, 15, 2}));
    EXPECT_FALSE(a.Build({366, 780}) == b.Build({367, 780})) << "the same objects, a wider window";
}

// A hatch's lines run diagonally, `width` pixels wide every `period`
// pixels; the crossed hatch adds the other diagonal.
TEST(DrawList, HatchTiles)
{
    for (const Hatch h : {Hatch{8, 1}, Hatch{12, 2}, Hatch{16, 2}, Hatch{7, 1}}) {
        SCOPED_TRACE(std::to_string(h.period) + "/" + std::to_string(h.width));
        int crossed = 0;
        for (int y = 0; y < h.period; ++y) {
            int down = 0, cross = 0;
            for (int x = 0; x < h.period; ++x) {
                down += HatchInks(FillStyle::DownwardDiagonal, h, x, y);
                cross += HatchInks(FillStyle::DiagonalCross, h, x, y);
                // Upper left to lower right, across the tile's edges.
                EXPECT_EQ(HatchInks(FillStyle::DownwardDiagonal, h, x, y),
                          HatchInks(FillStyle::DownwardDiagonal, h, (x + 1) % h.period, (y + 1) % h.period));
                // What the crossed hatch adds runs from lower left to upper right.
                if (HatchInks(FillStyle::DiagonalCross, h, x, y) && !HatchInks(FillStyle::DownwardDiagonal, h, x, y)) {
                    EXPECT_TRUE(HatchInks(FillStyle::DiagonalCross, h, (x + h.period - 1) % h.period,
                                          (y + 1) % h.period));
                }
            }
            EXPECT_EQ(down, h.width);
            EXPECT_GE(cross, down);
            EXPECT_LE(cross, 2 * h.width);
            crossed += cross - down;
        }
        EXPECT_GT(crossed, h.period * h.width / 2) << "the other diagonal, less where it meets the first";
    }
    EXPECT_TRUE(HatchInks(FillStyle::DownwardDiagonal, Hatch{8, 1}, 0, 0)) << "the tile starts on a line";
}

}  // namespace
}  // namespace draw
}  // namespace vz

namespace vz::draw {
namespace {

// The density fits the room: 15 twips a pixel where the game fits, more on
// a smaller screen, and fewer, from the fewest asked for, on a larger one.
TEST(Density, TheFewestTwipsAPixelThatFit)
{
    const struct {
        int width, height, around, fewest, twips;
    } cases[] = {
        {800, 1000, 8, kTwipsPerPixel, 15},  // roomy: as made
        {374, 780, 8, kTwipsPerPixel, 15},   // just fits
        {373, 780, 8, kTwipsPerPixel, 16},   // a pixel short
        {300, 500, 8, kTwipsPerPixel, 24},   // height decides
        {10, 10, 8, kTwipsPerPixel, kMostTwipsPerPixel},
        {1920, 1000, 8, 1, 12},  // a large screen: the game fills its height
        {2560, 1380, 8, 1, 9},
        {800, 1000, 8, 1, 12},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitTwips(c.width, c.height, c.around, 0, c.fewest), c.twips) << c.width << "x" << c.height;
}

}  // namespace
}  // namespace vz::draw
