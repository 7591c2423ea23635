// SPDX-License-Identifier: MIT
#include "session/shortest.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <version>

namespace vz::session {
namespace {

// mantissa x 10^scale
struct Decimal {
    std::uint64_t mantissa = 0;
    int scale = 0;
};

// The p-digit decimal nearest to v (v finite and above 0), as printf
// rounds it. Only the digits and the exponent are read, so the locale's
// decimal point does not matter.
Decimal Nearest(double v, int p)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", p - 1, v);
    Decimal d;
    const char* c = buf;
    for (; *c && *c != 'e'; ++c)
        if (*c >= '0' && *c <= '9')
            d.mantissa = d.mantissa * 10 + std::uint64_t(*c - '0');
    const int exponent = *c ? std::atoi(c + 1) : 0;
    d.scale = exponent - (p - 1);
    return d;
}

float Parse(const char* s, float) { return std::strtof(s, nullptr); }
double Parse(const char* s, double) { return std::strtod(s, nullptr); }

// Whether reading d as a T gives v. The text has no decimal point, so the
// locale does not matter here either.
template <class T>
bool ReadsBack(Decimal d, T v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%llue%d", static_cast<unsigned long long>(d.mantissa),
                  d.scale);
    return Parse(buf, T{}) == v;
}

std::uint64_t PowerOfTen(int n)
{
    std::uint64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// The p-digit decimal that reads back as v, the nearest to v when two do;
// false when none does.
template <class T>
bool WithDigits(T v, int p, Decimal& found)
{
    const Decimal d = Nearest(double(v), p);
    if (ReadsBack(d, v)) {
        found = d;
        return true;
    }
    // Where v is a power of two its lower neighbour is twice as near as its
    // upper one, so p digits on the far side of v may still read back when
    // the nearest p digits do not. At most one side can.
    const Decimal up{d.mantissa + 1, d.scale};
    const Decimal down = d.mantissa == PowerOfTen(p - 1) ? Decimal{PowerOfTen(p) - 1, d.scale - 1}
                                                         : Decimal{d.mantissa - 1, d.scale};
    for (const Decimal& other : {up, down}) {
        if (ReadsBack(other, v)) {
            found = other;
            return true;
        }
    }
    return false;
}

// The fewest digits that read back as v (finite, above 0), the nearest to v
// among those.
template <class T>
Decimal Shortest(T v)
{
    constexpr T kExactWhole = T(std::uint64_t(1) << std::numeric_limits<T>::digits);
    // A whole number below 2^digits is its own shortest text: its neighbours
    // are at most 1 away, and fewer digits would move it by 1 or more.
    if (v < kExactWhole && v == std::floor(v))
        return {static_cast<std::uint64_t>(v), 0};
    // If p digits read back, so do p + 1: search for the fewest.
    int lo = 1, hi = std::numeric_limits<T>::max_digits10;
    Decimal best = Nearest(double(v), hi);
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        Decimal d;
        if (WithDigits(v, mid, d)) {
            best = d;
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    return best;
}

// Plain or exponent form, whichever is shorter, plain on a tie. Where the
// plain form of the digits ends in zeros before the point, v is a whole
// number, and every whole number of as many digits is as short: v itself is
// the nearest, so it is written exactly.
void Layout(std::string& out, Decimal d, double v)
{
    while (d.mantissa != 0 && d.mantissa % 10 == 0) {
        d.mantissa /= 10;
        ++d.scale;
    }
    const std::string digits = std::to_string(d.mantissa);
    const int n = static_cast<int>(digits.size());
    const int exponent = d.mantissa == 0 ? 0 : d.scale + n - 1;

    std::string plain;
    if (exponent < 0) {
        plain = "0." + std::string(std::size_t(-exponent - 1), '0') + digits;
    } else if (n <= exponent + 1) {
        char whole[400];
        std::snprintf(whole, sizeof whole, "%.0f", v);
        plain = whole;
    } else {
        plain = digits.substr(0, std::size_t(exponent + 1)) + '.' +
                digits.substr(std::size_t(exponent + 1));
    }

    std::string sci = digits.substr(0, 1);
    if (n > 1)
        sci += '.' + digits.substr(1);
    char tail[16];
    std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+',
                  exponent < 0 ? -exponent : exponent);
    sci += tail;

    out += plain.size() <= sci.size() ? plain : sci;
}

template <class T>
void ByPrintf(std::string& out, T v)
{
    if (std::signbit(v))
        out += '-';
    if (std::isnan(v)) {
        out += "nan";
        return;
    }
    if (std::isinf(v)) {
        out += "inf";
        return;
    }
    v = std::fabs(v);
    Layout(out, v == 0 ? Decimal{} : Shortest(v), double(v));
}

#if defined(__cpp_lib_to_chars)
template <class T>
void ByToChars(std::string& out, T v)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}
#endif

}  // namespace

void AppendShortestByPrintf(std::string& out, float v) { ByPrintf(out, v); }
void AppendShortestByPrintf(std::string& out, double v) { ByPrintf(out, v); }

#if defined(__cpp_lib_to_chars)
void AppendShortest(std::string& out, float v) { ByToChars(out, v); }
void AppendShortest(std::string& out, double v) { ByToChars(out, v); }
#else
void AppendShortest(std::string& out, float v) { ByPrintf(out, v); }
void AppendShortest(std::string& out, double v) { ByPrintf(out, v); }
#endif

}  // namespace vz::session
