// SPDX-License-Identifier: MIT
// One line of the trace: the whole state of the world as JSON, in the
// replay format.
#pragma once

#include <cstdint>
#include <string>

#include "core/world.h"

namespace vz::session {

// Appends the line for the state after `tick` ticks, with its newline.
void AppendTraceLine(std::string& out, std::int64_t tick, long long notices, const World& w);

}  // namespace vz::session
