// SPDX-License-Identifier: MIT
// Where two traces part: the first tick whose line differs, and in it the
// first value, by its path ("objects.imgEnemy(1).Left"), read with a real
// JSON parser.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "support/files.h"

namespace vz::test {

namespace detail {

// The first path under `at` where `a` and `b` differ, with both values.
inline std::string FirstDifferingValue(const nlohmann::json& a, const nlohmann::json& b,
                                       const std::string& at)
{
    if (a.is_object() && b.is_object()) {
        for (const auto& [key, value] : a.items()) {
            const std::string path = at.empty() ? key : at + "." + key;
            if (!b.contains(key))
                return path + " is missing";
            if (std::string d = FirstDifferingValue(value, b.at(key), path); !d.empty())
                return d;
        }
        for (const auto& [key, value] : b.items())
            if (!a.contains(key))
                return (at.empty() ? key : at + "." + key) + " is new";
        return "";
    }
    if (a.is_array() && b.is_array() && a.size() == b.size()) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (std::string d = FirstDifferingValue(a[i], b[i], at + "[" + std::to_string(i) + "]");
                !d.empty())
                return d;
        return "";
    }
    if (a == b)
        return "";
    return at + " is " + b.dump() + ", was " + a.dump();
}

}  // namespace detail

// Empty when `actual` is `expected` byte for byte; otherwise one line naming
// the first tick (line) that differs and the first value in it that does.
inline std::string FirstDifference(const std::string& expected, const std::string& actual)
{
    if (expected == actual)
        return "";
    const std::vector<std::string> want = Lines(expected), got = Lines(actual);
    for (std::size_t i = 0; i < std::min(want.size(), got.size()); ++i) {
        if (want[i] == got[i])
            continue;
        const auto a = nlohmann::json::parse(want[i], nullptr, false);
        const auto b = nlohmann::json::parse(got[i], nullptr, false);
        std::string where = "line " + std::to_string(i + 1);
        if (!b.is_discarded() && b.contains("tick"))
            where = "tick " + b["tick"].dump();
        if (a.is_discarded() || b.is_discarded())
            return where + ": not a JSON line";
        const std::string d = detail::FirstDifferingValue(a, b, "");
        return where + ": " + (d.empty() ? "the same values, written differently" : d);
    }
    if (want.size() != got.size())
        return std::to_string(got.size()) + " lines where " + std::to_string(want.size()) +
               " were expected";
    return "the same lines, ended differently";
}

}  // namespace vz::test
