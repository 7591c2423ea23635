// SPDX-License-Identifier: MIT
// Trace lines read with a real JSON parser, for tests.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace vz::test {

using Json = nlohmann::ordered_json;

// One trace line; a line that is no JSON fails the test.
inline Json ParseTraceLine(const std::string& line)
{
    Json j = Json::parse(line, nullptr, false);
    if (j.is_discarded())
        ADD_FAILURE() << "not a JSON line: " << line.substr(0, 200);
    return j;
}

// The value of `key` in the part of a trace line named `scope`: "" the line
// itself, "state" or "window", or a scene object's name; null where there
// is none.
inline Json TraceValue(const std::string& line, const std::string& scope, const std::string& key)
{
    const Json j = ParseTraceLine(line);
    const Json* part = &j;
    if (!scope.empty()) {
        if (j.contains(scope))
            part = &j[scope];
        else if (j.contains("objects") && j["objects"].contains(scope))
            part = &j["objects"][scope];
        else
            return nullptr;
    }
    return part->is_object() && part->contains(key) ? (*part)[key] : Json();
}

// The names of the members of the part named `scope` of a trace line, in
// the order written, each as often as it is written; a line that is no JSON
// fails the test.
inline std::vector<std::string> MemberNames(const std::string& line, const std::string& scope)
{
    std::vector<std::string> names;
    std::string top;
    const auto collect = [&](int depth, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::key) {
            if (depth == 1)
                top = parsed.get<std::string>();
            else if (depth == 2 && top == scope)
                names.push_back(parsed.get<std::string>());
        }
        return true;
    };
    if (Json::parse(line, collect, false).is_discarded())
        ADD_FAILURE() << "not a JSON line: " << line.substr(0, 200);
    return names;
}

}  // namespace vz::test
