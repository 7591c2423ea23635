// SPDX-License-Identifier: MIT
// Reading the words of a script line or a command line: whole numbers in a
// range, fields split on blanks, and a word quoted for a message.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace vz::session {

// The largest tick a script or --ticks may name.
inline constexpr std::int64_t kMaxTick = 2147483647;

// A whole number in [lo, hi], decimal digits with an optional leading minus
// when lo is negative; nothing else.
template <class T>
inline bool ParseWhole(std::string_view s, T lo, T hi, T& out)
{
    if (s.empty() || (s[0] == '-' && lo >= 0) || s[0] == '+')
        return false;
    T v{};
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size() || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

inline std::string Quote(std::string_view s)
{
    std::string q = "'";
    for (unsigned char c : s.substr(0, 40)) {
        if (c >= 0x20 && c < 0x7f) {
            q += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            q += hex;
        }
    }
    if (s.size() > 40)
        q += "...";
    return q + "'";
}

inline std::vector<std::string_view> Fields(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start)
            fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

}  // namespace vz::session
