// The game's command line, read before any window opens.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vz::view {

struct CommandLine {
    std::optional<std::string> record;  // --record FILE
    std::optional<std::string> play;    // --play FILE
    std::optional<std::string> trace;   // --trace FILE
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

// What --help prints.
extern const char* const kUsage;

}  // namespace vz::view
