// SPDX-License-Identifier: MIT
#include "session/recording.h"

#include <algorithm>
#include <cstdint>

#include "session/options.h"

namespace vz::session {

namespace {

// "# vodevevizer 1.0.0 recording" on the first line: "1.0.0".
std::string RecordedVersion(std::string_view text)
{
    constexpr std::string_view head = "# vodevevizer ", tail = " recording";
    // Only the first line is looked at. It must have at least one character between the head and
    // the tail, otherwise the version is empty.
    const std::string_view first = text.substr(0, text.find('\n'));
    if (!first.starts_with(head) || !first.ends_with(tail) || first.size() <= head.size() + tail.size())
        return {};
    return std::string(first.substr(head.size(), first.size() - head.size() - tail.size()));
}

}  // namespace

// Compares part by part at the dots. Each part is its leading digits, capped at UINT32_MAX, and a
// missing part counts as 0, so "1.2" equals "1.2.0". For "1.10.0" against "1.9.9", the first parts
// are 1 and 1, then 10 > 9 gives true.
bool NewerVersion(std::string_view a, std::string_view b)
{
    while (!a.empty() || !b.empty()) {
        const auto part = [](std::string_view& v) {
            const std::size_t dot = v.find('.');
            const std::string_view p = v.substr(0, dot);
            v = dot == std::string_view::npos ? std::string_view() : v.substr(dot + 1);
            std::uint64_t n = 0;
            for (const char c : p) {
                if (c < '0' || c > '9')
                    break;
                n = std::min<std::uint64_t>(n * 10 + std::uint64_t(c - '0'), UINT32_MAX);
            }
            return n;
        };
        const std::uint64_t x = part(a), y = part(b);
        if (x != y)
            return x > y;
    }
    return false;
}

bool ParseRecording(std::string_view text, std::string_view name, Recording& out, std::string& error)
{
    // A file of nothing but spaces, tabs and line ends counts as empty.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        error = std::string(name) + ": the file is empty";
        return false;
    }
    const std::string version = RecordedVersion(text);
    // This is worked out before parsing, so a failed parse can say which version made the file.
    const bool newer = NewerVersion(version, VZ_VERSION);
    std::vector<ScriptEvent> events;
    if (!ParseScript(text, name, events, error)) {
        if (newer)
            error += " (the recording was made by vodevevizer " + version + "; this is " VZ_VERSION ")";
        return false;
    }
    // The header's words, plus --ticks taken from the "ended after" line, go through the replay
    // tool's own parser. A word that parser does not know makes the recording fail.
    const std::vector<std::string> header = ReplayArguments(text);
    const std::vector<std::string_view> args(header.begin(), header.end());
    Options options;
    if (!ParseOptions(args, options, error)) {
        error = std::string(name) + ": its replay options: " + error;
        return false;
    }
    if (options.seed != 0) {
        error = std::string(name) + ": recorded with --seed " + std::to_string(options.seed) +
                ", which only the replay tool can play";
        return false;
    }
    out.events = std::move(events);
    out.frame = options.Frame();
    out.twipsPerPixel = options.pixel;
    // Cleared first, so a Recording that is reused keeps no length from an earlier file.
    out.length.reset();
    // Only a recording that says how long it ran has a length. options.ticks alone would be the
    // default of 1000.
    if (std::find(header.begin(), header.end(), "--ticks") != header.end())
        out.length = options.ticks;
    out.version = version;
    out.newer = newer;
    return true;
}

}  // namespace vz::session
