// SPDX-License-Identifier: MIT
// The score's caption for the tool's frames: the system's sans serif, as
// the page and the window ask for it, laid out as the page lays it out.
#pragma once

#include "tools/replay/frames.h"

namespace vz::replay {

// The caption's ink, or null when no font can be had (the frames then
// show the score's box without its caption).
Frames::LabelInk CaptionInk();

}  // namespace vz::replay
