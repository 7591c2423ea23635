// SPDX-License-Identifier: MIT
// One line of the trace: the whole state of the world as JSON.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/world.h"
#include "tools/replay/script.h"

namespace vz::replay {

// Appends the line for the state after `tick` ticks, with its newline.
void AppendTraceLine(std::string& out, std::int64_t tick, long long notices, const World& w);

// Loads the world, feeds it the events and writes the trace to `out`.
// Returns the exit status: 0, or 1 when the trace could not be written.
int Run(const Options& options, const std::vector<ScriptEvent>& events, std::FILE* out);

}  // namespace vz::replay
