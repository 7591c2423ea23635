// SPDX-License-Identifier: MIT
// The game's command line, read before any window opens.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vz::desktop {

struct CommandLine {
    std::optional<std::string> record;  // --record FILE
    std::optional<std::string> play;    // --play FILE
    std::optional<std::string> trace;   // --trace FILE
    int speed = 1;                      // --speed N: a recording played N times as fast
    bool help = false;
    bool version = false;
    // What is left for Qt: the program name and Qt's own options.
    std::vector<std::string> qtArgs;
    bool qtPlatformGiven = false;  // -platform NAME
};

// GNU conventions: `--opt FILE` or `--opt=FILE`, `--` ends the options, and
// Qt's own options (`-platform NAME`, `-display D`...) pass through. Anything
// else fills `error` with one line and returns nothing.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

// Files the game writes must not be files it reads or writes already: the
// reason to refuse the command line, in one line, or nothing. Two names of
// one file (a link, `./a.rec`) count as the same file.
std::optional<std::string> FileClash(const CommandLine& cl);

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
