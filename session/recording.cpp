// SPDX-License-Identifier: MIT
#include "session/recording.h"

#include <algorithm>

#include "session/options.h"

namespace vz::session {

bool ParseRecording(std::string_view text, std::string_view name, Recording& out, std::string& error)
{
    std::vector<ScriptEvent> events;
    if (!ParseScript(text, name, events, error))
        return false;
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
    out.length.reset();
    if (std::find(header.begin(), header.end(), "--ticks") != header.end())
        out.length = options.ticks;
    return true;
}

}  // namespace vz::session
