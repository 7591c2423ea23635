// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/numeric.h"
#include "core/overlaps.h"
#include "core/random.h"
#include "core/scene.h"

namespace vz {
namespace {

// The cases pin the rounding: exact halves go to the even neighbour (2.5 gives 2, 3.5 gives 4,
// -0.5 gives 0), anything just past a half rounds away from it, and anything beyond the int16
// range clamps to 32767 or -32768, infinity included.
TEST(ToInt16, RoundsHalvesToEvenAndSaturates)
{
    const struct {
        double in;
        int out;
    } cases[] = {
        {2.5, 2},         {3.5, 4},         {-2.5, -2},       {-3.5, -4},
        {0.5, 0},         {-0.5, 0},        {1.5, 2},         {0.7, 1},
        {-0.7, -1},       {10.5, 10},       {3.5000001, 4},   {32767.4, 32767},
        {32767.5, 32767}, {40000, 32767},   {-32768.5, -32768}, {-1e9, -32768},
        {std::numeric_limits<double>::infinity(), 32767},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToInt16(c.in), c.out) << c.in;
}

// This is a floor, not truncation: -0.5 gives -1 where a cast would give 0.
TEST(WholePart, IsTheFloor)
{
    EXPECT_EQ(WholePart(-0.5), -1);
    EXPECT_EQ(WholePart(2.999), 2);
    EXPECT_EQ(WholePart(-3.0), -3);
}

TEST(WholeNumber, IsTheFloorKeptInRange)
{
    EXPECT_EQ(WholeNumber(12345), 12345);
    EXPECT_EQ(WholeNumber(12345.99), 12345);
    EXPECT_EQ(WholeNumber(-0.5), -1);
    // Huge inputs clamp to 2^53, the largest range where a double still holds every whole number.
    EXPECT_EQ(WholeNumber(1e300), 9007199254740992);
    // NaN has no floor, so it maps to 0.
    EXPECT_EQ(WholeNumber(std::nan("")), 0);
}

// Ties round to even as in ToInt16 (104.5 gives 104, 105.5 gives 106), then the result clamps to
// 0..255, so 255.5 stays 255 and -0.4 becomes 0.
TEST(ToComponent, RoundsLikeA16BitStoreAndKeepsWithin0To255)
{
    const struct {
        double in;
        int out;
    } cases[] = {{0, 0}, {104.5, 104}, {105.5, 106}, {254.6, 255}, {255.5, 255},
                 {446.25, 255}, {-0.4, 0}, {-3, 0}, {1e9, 255}};
    for (const auto& c : cases)
        EXPECT_EQ(ToComponent(c.in), c.out) << c.in;
}

TEST(IsTrue, CountsAnyNonZeroValueAsTrue)
{
    EXPECT_TRUE(IsTrue(kTrue));
    EXPECT_TRUE(IsTrue(1));
    EXPECT_FALSE(IsTrue(kFalse));
    // True is stored as -1, not 1, yet IsTrue also accepts 1.
    EXPECT_EQ(ToFlag16(true), -1);
    EXPECT_EQ(ToFlag16(false), 0);
}

TEST(ToSingle, RoundsToNearestFloat)
{
    // 16777217 is not a float; ties go to the even mantissa.
    EXPECT_EQ(ToSingle(16777217.0), 16777216.0f);
    EXPECT_EQ(ToSingle(6399.6), 6399.6f);
}

// Overlaps is called both with this plain struct and with Shape, so only these four fields are
// required.
struct Box {
    float Left, Top, Width, Height;
};

// Edges that merely touch do not count, and each case is checked in both argument orders.
TEST(Overlaps, IsStrictOnEveryEdge)
{
    const Box a{0, 0, 100, 100};
    const struct {
        Box b;
        bool overlaps;
    } cases[] = {
        {{100, 0, 50, 50}, false},     // touches the right edge
        {{99.5f, 0, 50, 50}, true},    // half a twip in
        {{0, 100, 50, 50}, false},     // touches the bottom
        {{-50, -50, 50, 50}, false},   // corner to corner
        {{-50, -50, 50.5f, 50.5f}, true},
        {{10, 10, 1, 1}, true},        // inside
        {{200, 200, 5, 5}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Overlaps(a, c.b), c.overlaps) << c.b.Left << "," << c.b.Top;
        EXPECT_EQ(Overlaps(c.b, a), c.overlaps) << "symmetric";
    }
}

TEST(Overlaps, RoundsTheFarEdgeToSinglePrecision)
{
    // 16777215 + 2 is 16777217 exactly in double, which rounds to 16777216
    // in single precision and so no longer passes 16777216.5 -> 16777216.
    const Box a{16777215, 0, 2, 10};
    const Box b{16777216, 0, 10, 10};
    EXPECT_FALSE(Overlaps(a, b));
}

// Only geometry matters: a hidden shape spanning 0..10 still overlaps a shown one spanning 5..15.
TEST(Overlaps, IgnoresVisibility)
{
    Shape hidden;
    hidden.Width = hidden.Height = 10;
    hidden.Visible = false;
    Shape shown = hidden;
    shown.Visible = true;
    shown.Left = 5;
    EXPECT_TRUE(Overlaps(hidden, shown));
}

TEST(RandomSource, IsSplitMix64FromSeedZero)
{
    // Next takes the top 53 bits and scales them by 2^-53, which keeps it in [0, 1).
    RandomSource r;
    // The first SplitMix64 output from state 0 is 0xE220A8397B1DCDAF.
    EXPECT_EQ(r.Next(), double(0xE220A8397B1DCDAFull >> 11) * 0x1.0p-53);
    // Two sources with the same seed must give identical sequences.
    RandomSource seeded(12345);
    RandomSource again(12345);
    for (int i = 0; i < 100; ++i) {
        const double u = seeded.Next();
        EXPECT_EQ(u, again.Next());
        EXPECT_GE(u, 0.0);
        EXPECT_LT(u, 1.0);
    }
}

}  // namespace
}  // namespace vz
