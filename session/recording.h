// SPDX-License-Identifier: MIT
// A recording played back where the game itself runs (the window, the
// browser page): its events, and the frame and density its header names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/window_frame.h"
#include "session/script.h"

namespace vz::session {

struct Recording {
    std::vector<ScriptEvent> events;
    FrameGeometry frame;    // the recorded frame at load
    int twipsPerPixel = 0;  // the recorded screen's density; 0 for exact geometry
    // How many ticks the recorded game ran, where the recording says it
    // ("# ended after N ticks"); events from then on are never delivered.
    std::optional<std::int64_t> length{};
};

// Reads a recording (or any script) named `name`. False, with one line in
// `error`, for one that cannot be played there: bad lines, bad replay
// options in its header, or another seed than the game's own, on which it
// would show another game than the one it records.
bool ParseRecording(std::string_view text, std::string_view name, Recording& out, std::string& error);

}  // namespace vz::session
