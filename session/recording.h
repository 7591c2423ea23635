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
    // The version of the game that made it, as its first line says
    // ("# vodevevizer 1.0.0 recording"); empty when it does not say.
    std::string version;
    // Made by a newer version than this one: it plays as long as every
    // line is one this version knows.
    bool newer = false;
};

// Reads a recording (or any script) named `name`. False, with one line in
// `error`, for one that cannot be played there: an empty file, bad lines
// (and, from a newer version, which version made it), bad replay options
// in its header, or another seed than the game's own, on which it would
// show another game than the one it records.
bool ParseRecording(std::string_view text, std::string_view name, Recording& out, std::string& error);

// Whether version `a` ("1.10.0") comes after `b`, part by part.
bool NewerVersion(std::string_view a, std::string_view b);

}  // namespace vz::session
