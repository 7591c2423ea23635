// SPDX-License-Identifier: MIT
// Everything a front end in another language shares with the game, said
// here once as one JSON text, which the front end reads by name: the
// game's version, the actions, commands and leans it may send, what it may keep of the trace,
// the pictures and their scales, the densities and the client area's size
// in twips, the replay speeds, and the
// events with their fields.
#pragma once

#include <string>

namespace vz::embed {

std::string Table();

}  // namespace vz::embed
