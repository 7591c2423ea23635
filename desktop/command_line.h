// SPDX-License-Identifier: MIT
// The window's command line, read before any window opens: the game's
// options (host/command_line.h) and Qt's.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/command_line.h"

namespace vz::desktop {

using host::CommandLine;
using host::FileClash;

// The game's options, and Qt's own (`-platform NAME`, `-display D`...),
// which pass through.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

// Whether the player named Qt's platform (`-platform NAME`).
bool PlatformNamed(const CommandLine& cl);

// The Qt platform to ask for when the player named none: in a Wayland
// session, XWayland where there is an X display, else native Wayland (a
// native Wayland window cannot place itself, so the game could not grow
// around its centre). Null: leave it to Qt. Takes the environment's
// WAYLAND_DISPLAY, XDG_SESSION_TYPE and QT_QPA_PLATFORM.
const char* PreferredPlatform(const CommandLine& cl, const char* waylandDisplay, const char* sessionType,
                              const char* qpaPlatform);

// What --help prints.
extern const char* const kUsage;

}  // namespace vz::desktop
