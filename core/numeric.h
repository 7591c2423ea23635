// SPDX-License-Identifier: MIT
// The game's exact arithmetic, kept in one place.
//
// Scene geometry is single precision; speeds and counters are 16-bit; the
// score is a double. Widening (16-bit or single to double) is exact and left
// to the language; every store that narrows a value (to single precision, to
// 16 bits, to a whole number, to a colour component) goes through these
// helpers, so that each stored value is rounded exactly once, the way the
// rules say.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vz {

// Store a wider value into a single-precision attribute (round to nearest).
inline float ToSingle(double v) { return static_cast<float>(v); }

// Store into a 16-bit field: round half to even, then saturate, so a value
// that some rule lets grow without bound sticks at the limit instead of
// wrapping round to the other sign.
inline std::int16_t ToInt16(double v)
{
    if (std::isnan(v))
        return 0;
    const double r = std::nearbyint(v);  // default rounding mode: ties to even
    if (r > 32767.0)
        return 32767;
    if (r < -32768.0)
        return -32768;
    return static_cast<std::int16_t>(r);
}

// "The whole part": the largest whole number not above v.
inline double WholePart(double v) { return std::floor(v); }

// The whole part as an integer, for writing it out in digits; kept within
// the range of the integer type.
inline long long WholeNumber(double v)
{
    constexpr double kLimit = 9007199254740992.0;  // 2^53: every whole double below is exact
    if (std::isnan(v))
        return 0;
    return static_cast<long long>(std::clamp(WholePart(v), -kLimit, kLimit));
}

// A colour component: rounded as a 16-bit store, then kept within 0..255
// (above 255 shows as 255).
inline std::uint8_t ToComponent(double v)
{
    return static_cast<std::uint8_t>(std::clamp<int>(ToInt16(v), 0, 255));
}

// Twips to the whole number of pixels of `twipsPerPixel` twips a window
// takes: nearest, halves to even, kept within [lo, hi].
inline int WholePixels(double twips, int twipsPerPixel, int lo, int hi)
{
    if (std::isnan(twips))
        return lo > 0 ? lo : 0;
    const double r = std::nearbyint(twips / twipsPerPixel);
    if (r > hi)
        return hi;
    if (r < lo)
        return lo;
    return static_cast<int>(r);
}

// A sum compared against something is first rounded to single precision.
inline float SumF(double a, double b) { return static_cast<float>(a + b); }

// 16-bit booleans hold -1 for true and 0 for false. A test counts any
// non-zero value as true; every test goes through IsTrue.
inline constexpr std::int16_t kTrue = -1;
inline constexpr std::int16_t kFalse = 0;
inline std::int16_t ToFlag16(bool b) { return b ? kTrue : kFalse; }
inline bool IsTrue(std::int16_t flag) { return flag != 0; }

}  // namespace vz
