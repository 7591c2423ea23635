// SPDX-License-Identifier: MIT
#include "draw/raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vz::draw {
namespace {

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return -FloorDiv(-a, b); }

// Products of two 64-bit values, whole: an ellipse's equation in quarter
// pixels needs about 100 bits for boxes out to the draw list's far edge,
// and a 32-bit target has no 128-bit integer.
struct Product {
    std::uint64_t hi = 0, lo = 0;
    bool operator<=(const Product& o) const { return hi < o.hi || (hi == o.hi && lo <= o.lo); }
};
Product Multiply(std::uint64_t a, std::uint64_t b)
{
    const std::uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const std::uint64_t mid = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32), (p00 & 0xFFFFFFFFu) | (mid << 32)};
}

// An ellipse's bounding box in half pixels, so that a circle centred in an
// odd-sized box is exact.
struct HalfBox {
    std::int64_t left = 0, top = 0, width = 0, height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
    HalfBox Grown(std::int64_t by) const { return {left - by, top - by, width + 2 * by, height + 2 * by}; }
};

HalfBox RoundBox(const DrawItem& it)
{
    const std::int64_t w = it.box.width, h = it.box.height;
    if (it.kind != DrawItem::Kind::Circle)
        return {2 * std::int64_t(it.box.left), 2 * std::int64_t(it.box.top), 2 * w, 2 * h};
    const std::int64_t d = std::min(w, h);
    return {2 * std::int64_t(it.box.left) + (w - d), 2 * std::int64_t(it.box.top) + (h - d), 2 * d, 2 * d};
}

// Rows [first, last] that hold a pixel centre of the ellipse.
struct Rows {
    std::int64_t first, last;
};
Rows RowsOf(const HalfBox& b)
{
    // In quarter pixels: the centre at 2 * left + width, pixel centres at 4j + 2.
    const std::int64_t cy = 2 * b.top + b.height;
    return {CeilDiv(cy - b.height - 2, 4), FloorDiv(cy + b.height - 2, 4)};
}

// The pixels of row `y` whose centres lie on or inside the ellipse, [x0, x1);
// false for none.
bool RowSpan(const HalfBox& b, std::int64_t y, std::int64_t& x0, std::int64_t& x1)
{
    if (b.Empty())
        return false;
    // (dx / width)^2 + (dy / height)^2 <= 1 in quarter pixels, whose radii
    // are the half-pixel width and height: the largest |dx| is the largest
    // m with (m * height)^2 <= width^2 * (height - dy) * (height + dy).
    // Boxes stay within the draw list's far edge, so each factor below fits
    // 64 bits.
    const std::int64_t w = b.width, h = b.height;
    const std::int64_t dy = 4 * y + 2 - (2 * b.top + b.height);
    if (dy > h || dy < -h)
        return false;
    const Product room = Multiply(std::uint64_t(w * w), std::uint64_t((h - dy) * (h + dy)));
    const auto fits = [&](std::int64_t m) { return Multiply(std::uint64_t(m * h), std::uint64_t(m * h)) <= room; };
    const double guess = double(w) * std::sqrt(double(h - dy) * double(h + dy)) / double(h);
    std::int64_t m = std::clamp<std::int64_t>(static_cast<std::int64_t>(guess), 0, w);
    while (m > 0 && !fits(m))
        --m;
    while (m < w && fits(m + 1))
        ++m;
    const std::int64_t cx = 2 * b.left + b.width;
    x0 = CeilDiv(cx - 2 - m, 4);
    x1 = FloorDiv(cx - 2 + m, 4) + 1;
    return x0 < x1;
}

void PutClamped(const SpanSink& put, std::int64_t y, std::int64_t x0, std::int64_t x1)
{
    constexpr std::int64_t kFar = std::int64_t(1) << 30;
    if (x0 < x1)
        put(static_cast<int>(y), static_cast<int>(std::max(x0, -kFar)), static_cast<int>(std::min(x1, kFar)));
}

}  // namespace

bool Pixels::Opaque() const
{
    for (std::size_t i = 3; i < bytes.size(); i += 4)
        if (bytes[i] != 255)
            return false;
    return true;
}

void Premultiply(std::uint8_t* p, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i, p += 4) {
        const unsigned a = p[3];
        for (int c = 0; c < 3; ++c)
            p[c] = ByteMul(p[c], a);
    }
}

int PictureScale(const PictureFile& file, int width, int height)
{
    int scale = 1;
    while (scale < 3 && (file.width * scale < width || file.height * scale < height))
        ++scale;
    return scale;
}

void ScalePicture(const Pixels& src, int width, int height, Pixels& out)
{
    out.width = std::max(0, width);
    out.height = std::max(0, height);
    out.bytes.assign(std::size_t(out.width) * std::size_t(out.height) * 4, 0);
    if (out.bytes.empty() || src.width <= 0 || src.height <= 0)
        return;
    // Along one axis, new pixel k covers old [k * S / D, (k + 1) * S / D);
    // counted in 1/D of an old pixel, old pixel i spans [i * D, (i + 1) * D)
    // and the shares of each new pixel add up to S.
    struct Share {
        int from;
        std::int64_t weight;
    };
    const auto shares = [](int s, int d) {
        std::vector<std::vector<Share>> all(std::size_t(d), std::vector<Share>{});
        for (int k = 0; k < d; ++k) {
            const std::int64_t lo = std::int64_t(k) * s, hi = lo + s;
            for (std::int64_t i = lo / d; i * d < hi; ++i) {
                const std::int64_t w = std::min(hi, (i + 1) * d) - std::max(lo, i * d);
                if (w > 0)
                    all[std::size_t(k)].push_back({static_cast<int>(i), w});
            }
        }
        return all;
    };
    const auto across = shares(src.width, out.width), down = shares(src.height, out.height);
    const std::uint64_t total = std::uint64_t(src.width) * std::uint64_t(src.height);
    std::vector<std::uint64_t> row(std::size_t(out.width) * 4), sum(std::size_t(out.width) * 4);
    for (int y = 0; y < out.height; ++y) {
        std::fill(sum.begin(), sum.end(), 0);
        for (const Share& v : down[std::size_t(y)]) {
            const std::uint8_t* s = src.Row(v.from);
            for (int x = 0; x < out.width; ++x) {
                std::uint64_t acc[4] = {0, 0, 0, 0};
                for (const Share& h : across[std::size_t(x)]) {
                    const std::uint8_t* p = s + std::size_t(h.from) * 4;
                    for (int c = 0; c < 4; ++c)
                        acc[c] += std::uint64_t(h.weight) * p[c];
                }
                for (int c = 0; c < 4; ++c)
                    sum[std::size_t(x) * 4 + std::size_t(c)] += std::uint64_t(v.weight) * acc[c];
            }
        }
        std::uint8_t* d = out.Row(y);
        for (std::size_t i = 0; i < sum.size(); ++i)
            d[i] = static_cast<std::uint8_t>((sum[i] + total / 2) / total);
    }
}

void InteriorSpans(const DrawItem& it, const SpanSink& put)
{
    const HalfBox b = RoundBox(it);
    if (b.Empty())
        return;
    const Rows rows = RowsOf(b);
    std::int64_t x0 = 0, x1 = 0;
    for (std::int64_t y = rows.first; y <= rows.last; ++y)
        if (RowSpan(b, y, x0, x1))
            PutClamped(put, y, x0, x1);
}

void OutlineSpans(const DrawItem& it, const SpanSink& put)
{
    const int width = it.outlineWidth;
    if (width <= 0)
        return;
    const int out = width / 2, in = width - out;
    const HalfBox b = RoundBox(it);
    if (b.Empty())
        return;
    const HalfBox outer = b.Grown(2 * out), inner = b.Grown(-2 * in);
    const Rows rows = RowsOf(outer);
    std::int64_t a0 = 0, a1 = 0, h0 = 0, h1 = 0;
    for (std::int64_t y = rows.first; y <= rows.last; ++y) {
        if (!RowSpan(outer, y, a0, a1))
            continue;
        if (!RowSpan(inner, y, h0, h1)) {
            PutClamped(put, y, a0, a1);
            continue;
        }
        PutClamped(put, y, a0, std::min(h0, a1));
        PutClamped(put, y, std::max(h1, a0), a1);
    }
}

}  // namespace vz::draw
