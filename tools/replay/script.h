// SPDX-License-Identifier: MIT
// The replay tool's input: its command line and its script of events.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/input.h"

namespace vz::replay {

struct ScriptEvent {
    std::int64_t tick = 0;  // delivered after this many ticks have run
    Input input;
    long line = 0;          // where it came from, for messages
};

struct Options {
    std::int64_t ticks = 1000;
    std::optional<std::string> script;  // "-" is standard input
    std::uint64_t seed = 0;
    bool final = false;
    // The window's outer frame at load, in twips.
    int frameWidth = kDefaultFrameWidth, frameHeight = kDefaultFrameHeight,
        frameLeft = kDefaultFrameLeft;
    // Twips a pixel, for a frame kept on whole pixels as a real window's is;
    // 0 keeps it exact.
    int pixel = 0;
};

// Both parsers fill `error` with one line naming the option, or the file and
// line, and return false on bad input.
bool ParseOptions(const std::vector<std::string_view>& args, Options& out, std::string& error);
bool ParseScript(std::string_view text, std::string_view name, std::vector<ScriptEvent>& out,
                 std::string& error);

// The replay tool's options that replay a recording: those its header line
// "# replay with: ..." says, then `--ticks N` when a last line
// "# ended after N ticks" says how long the game ran (none without either).
std::vector<std::string> ReplayArguments(std::string_view script);

// The input as a script line, delivered after `tick` ticks, with its newline.
std::string ScriptLine(std::int64_t tick, const Input& in);

// A file name as it appears in messages: control characters are escaped, so
// that a message stays one line.
std::string PrintableName(std::string_view name);

// Reads a whole script file ("-" for standard input) into `text`.
bool ReadScript(const std::string& path, std::string& text, std::string& error);

}  // namespace vz::replay
