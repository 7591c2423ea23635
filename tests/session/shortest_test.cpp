// SPDX-License-Identifier: MIT
// The trace's numbers: the shortest text that reads back as the same single
// or double. Both printers, std::to_chars where the standard library has it
// and the one made with printf where it has not, must write the same bytes.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <version>

#include "session/shortest.h"

namespace vz::session {
namespace {

template <class T>
std::string Shortest(T v)
{
    std::string s;
    AppendShortest(s, v);
    return s;
}

template <class T>
std::string ByPrintf(T v)
{
    std::string s;
    AppendShortestByPrintf(s, v);
    return s;
}

template <class T>
struct Case {
    T value;
    const char* text;
};

using F = std::numeric_limits<float>;
using D = std::numeric_limits<double>;

const Case<float> kSingles[] = {
    {0.0f, "0"},
    {-0.0f, "-0"},
    {1.0f, "1"},
    {-1000.0f, "-1000"},
    {0.5f, "0.5"},
    {1.5f, "1.5"},  // the nearest one digit, 2, does not read back
    {2.5f, "2.5"},
    {0.1f, "0.1"},
    {1.0f / 3, "0.33333334"},
    {8154.4004f, "8154.4004"},
    {7905.4f, "7905.4"},
    {10000.0f, "10000"},  // as short as 1e+04: plain
    {100000.0f, "1e+05"},
    {1e7f, "1e+07"},
    {12300000.0f, "12300000"},  // as short as 1.23e+07
    {16777218.0f, "16777218"},
    {123456789.0f, "123456792"},      // not 123456790: every plain text is as long, the exact one nearest
    {9999999488.0f, "9999998976"},    // the float below 1e10
    {1e10f, "1e+10"},
    {1.5e10f, "1.5e+10"},
    {1e20f, "1e+20"},
    {0.001f, "0.001"},  // as short as 1e-03
    {0.0001f, "1e-04"},
    {0.00012f, "0.00012"},
    {F::max(), "3.4028235e+38"},
    {F::lowest(), "-3.4028235e+38"},
    {F::min(), "1.1754944e-38"},
    {F::denorm_min(), "1e-45"},
    {F::epsilon(), "1.1920929e-07"},
    {std::nextafter(1.0f, 2.0f), "1.0000001"},
    {std::nextafter(1.0f, 0.0f), "0.99999994"},
    {std::ldexp(1.0f, -96), "1.2621775e-29"},  // digits below the nearest, which does not read back
    {std::ldexp(1.0f, 31), "2147483648"},
    {F::infinity(), "inf"},
    {-F::infinity(), "-inf"},
    {F::quiet_NaN(), "nan"},
    {-F::quiet_NaN(), "-nan"},
};

const Case<double> kDoubles[] = {
    {0.0, "0"},
    {-0.0, "-0"},
    {0.1, "0.1"},
    {1.0 / 3, "0.3333333333333333"},
    {2.0 / 3, "0.6666666666666666"},
    {123456.5, "123456.5"},
    {9007199254740992.0, "9007199254740992"},
    {18446744073709551616.0, "18446744073709551616"},
    {123456789012345678901.0, "123456789012345683968"},
    {1e21, "1e+21"},
    {1e22, "1e+22"},
    {1e23, "1e+23"},
    {1e100, "1e+100"},
    {1e-5, "1e-05"},
    {0.001, "0.001"},
    {D::max(), "1.7976931348623157e+308"},
    {D::min(), "2.2250738585072014e-308"},
    {D::denorm_min(), "5e-324"},
    {std::ldexp(1.0, -1069), "1.6e-322"},
    {std::nextafter(1.0, 2.0), "1.0000000000000002"},
    {std::ldexp(1.0, 1023), "8.98846567431158e+307"},
    {std::ldexp(1.0, -1017), "7.120236347223045e-307"},  // digits below the nearest
    {-D::infinity(), "-inf"},
    {D::quiet_NaN(), "nan"},
};

TEST(Shortest, BothPrintersWriteTheseTexts)
{
    for (const auto& c : kSingles) {
        EXPECT_EQ(Shortest(c.value), c.text) << "float " << c.text;
        EXPECT_EQ(ByPrintf(c.value), c.text) << "float " << c.text;
    }
    for (const auto& c : kDoubles) {
        EXPECT_EQ(Shortest(c.value), c.text) << "double " << c.text;
        EXPECT_EQ(ByPrintf(c.value), c.text) << "double " << c.text;
    }
}

#if defined(__cpp_lib_to_chars)
// Compares the printf printer with std::to_chars on v, -v and the values
// one step either side; counts the values that differ.
template <class T>
void Compare(T v, int& differ)
{
    for (const T x : {v, -v, std::nextafter(v, T(0)), std::nextafter(v, std::numeric_limits<T>::infinity())}) {
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, x);
        const std::string expected(buf, r.ptr);
        const std::string got = ByPrintf(x);
        if (got != expected && ++differ <= 10)
            ADD_FAILURE() << "to_chars " << expected << ", printf " << got;
    }
}

template <class T, class Bits>
T FromBits(Bits b)
{
    T v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

TEST(Shortest, ThePrintfPrinterWritesWhatToCharsWrites)
{
    int differ = 0;
    // Every power of two, where a value's neighbours are unevenly far;
    // every power of ten, where the digits and the exponent change.
    for (int e = F::min_exponent - F::digits; e < F::max_exponent; ++e)
        Compare(std::ldexp(1.0f, e), differ);
    for (int e = D::min_exponent - D::digits; e < D::max_exponent; ++e)
        Compare(std::ldexp(1.0, e), differ);
    for (int e = F::min_exponent10 - 8; e <= F::max_exponent10; ++e)
        Compare(static_cast<float>(std::pow(10.0, e)), differ);
    for (int e = D::min_exponent10 - 16; e <= D::max_exponent10; ++e)
        Compare(std::strtod(("1e" + std::to_string(e)).c_str(), nullptr), differ);
    // Values as the trace holds them: whole twips, twentieths, halves of
    // the score.
    for (int i = 0; i < 10000; ++i) {
        Compare(float(i * 7), differ);
        Compare(float(i) / 20.0f + 8000.0f, differ);
        Compare(double(i) * 12.5 + 0.5, differ);
    }
    // Any bits at all.
    std::mt19937_64 bits(19);
    for (int i = 0; i < 50000; ++i) {
        const float f = FromBits<float>(static_cast<std::uint32_t>(bits()));
        if (std::isfinite(f))
            Compare(f, differ);
    }
    for (int i = 0; i < 10000; ++i) {
        const double d = FromBits<double>(bits());
        if (std::isfinite(d))
            Compare(d, differ);
    }
    EXPECT_EQ(differ, 0);
}
#endif

}  // namespace
}  // namespace vz::session
