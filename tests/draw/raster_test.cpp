// SPDX-License-Identifier: MIT
// The raster's own pieces, which both the page and the window draw with:
// pictures scaled by area, and the spans of round shapes.
#include "draw/raster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "draw/draw_list.h"

namespace vz::draw {
namespace {

// Each new pixel averages the old pixels it overlaps, weighted by the overlapped area, and rounds
// to the nearest value.
TEST(ScalePicture, EachNewPixelIsTheAreaWeightedMeanOfTheOldOnes)
{
    // Builds an opaque grey picture from row-major values: each value fills the three colour
    // channels and alpha is 255, so the height is the count divided by the width.
    const auto grey = [](std::vector<int> values, int width) {
        Pixels p;
        p.width = width;
        p.height = int(values.size()) / width;
        for (const int v : values)
            for (const int channel : {v, v, v, 255})
                p.bytes.push_back(std::uint8_t(channel));
        return p;
    };
    const struct {
        const char* what;
        Pixels from;
        int width, height;
        std::vector<int> want;
    } cases[] = {
        {"halved", grey({0, 100, 200, 255}, 2), 1, 1, {139}},
        {"three to two", grey({0, 90, 180}, 3), 2, 1, {30, 150}},
        {"doubled", grey({10, 20}, 2), 4, 1, {10, 10, 20, 20}},
        {"two to three: the middle pixel shares both", grey({0, 255}, 2), 3, 1, {0, 128, 255}},
    };
    for (const auto& c : cases) {
        Pixels out;
        ScalePicture(c.from, c.width, c.height, out);
        ASSERT_EQ(out.width * out.height, int(c.want.size())) << c.what;
        for (std::size_t i = 0; i < c.want.size(); ++i) {
            // In a grey picture every colour channel holds the same value, so checking the first
            // byte of each pixel checks all three.
            EXPECT_EQ(out.bytes[i * 4], c.want[i]) << c.what << ", pixel " << i;
            EXPECT_EQ(out.bytes[i * 4 + 3], 255) << c.what << ": the alpha of an opaque picture stays";
        }
    }
}

// The damage tracker repaints an item's reach: a round shape painting
// outside it would leave stale pixels behind.
TEST(RoundSpans, KeepWithinTheItemsReachAndMirrorAboutTheCentre)
{
    // The steps give odd and even widths and heights, so centres fall both on whole pixels and
    // between them.
    for (int w = 1; w <= 40; w += 3) {
        for (int h = 1; h <= 40; h += 5) {
            for (const DrawItem::Kind kind : {DrawItem::Kind::Ellipse, DrawItem::Kind::Circle}) {
                DrawItem it;
                it.kind = kind;
                it.box = {5, 7, w, h};
                // Outline widths from 1 to 5 change with the size, so thick outlines are tried on
                // small shapes too.
                it.outlineWidth = static_cast<std::int16_t>(1 + (w + h) % 5);
                const DeviceRect reach = Reach(it);
                const auto within = [&](int y, int x0, int x1) {
                    // Each span is half-open and must not be empty, and its row and columns must
                    // lie inside the reach.
                    EXPECT_TRUE(x0 < x1 && x0 >= reach.left && x1 <= reach.left + reach.width && y >= reach.top &&
                                y < reach.top + reach.height)
                        << w << "x" << h << " row " << y << " [" << x0 << ", " << x1 << ")";
                };
                InteriorSpans(it, [&](int y, int x0, int x1) {
                    within(y, x0, x1);
                    // The two ends of each interior span add up to twice the box's centre. For
                    // example, with left 5 and width 4 the sum is 14, so [6, 8) or [5, 9) pass.
                    EXPECT_EQ(x0 + x1, 2 * it.box.left + it.box.width) << w << "x" << h << " row " << y;
                });
                OutlineSpans(it, within);
            }
        }
    }
}

}  // namespace
}  // namespace vz::draw
