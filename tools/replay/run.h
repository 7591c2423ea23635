// SPDX-License-Identifier: MIT
// The replay tool's run: load the world as the window does, feed it the
// script's events at their ticks, write the trace.
#pragma once

#include <cstdio>
#include <vector>

#include "session/options.h"
#include "session/script.h"

namespace vz::replay {

// Loads the world, feeds it the events and writes the trace to `out`.
// Returns the exit status: 0, or 1 when the trace could not be written.
int Run(const session::Options& options, std::vector<session::ScriptEvent> events, std::FILE* out);

}  // namespace vz::replay
