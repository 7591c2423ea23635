// SPDX-License-Identifier: MIT
// A script of input events, each delivered after so many ticks: reading it,
// writing its lines, and the replay options its header names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/input.h"

namespace vz::session {

struct ScriptEvent {
    std::int64_t tick = 0;  // delivered after this many ticks have run
    Input input;
    long line = 0;          // where it came from, for messages
};


// Fills `error` with one line naming the file and line, and returns false
// on bad input.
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

}  // namespace vz::session
