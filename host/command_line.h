// SPDX-License-Identifier: MIT
// The game's command line, as every front end that starts from one reads
// it: --record, --play, --speed, --at and --trace, --help and --version, with
// GNU conventions (`--opt FILE` or `--opt=FILE`, `--` ends the options).
// A front end's toolkit may take options of its own, which pass through.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vz::host {

struct CommandLine {
    std::optional<std::string> record;  // --record FILE
    std::optional<std::string> play;    // --play FILE
    std::optional<std::string> trace;   // --trace FILE
    double speed = 1;                   // --speed N: a recording played N times as fast
    std::optional<std::int64_t> at;     // --at TICK: it opens paused after that many ticks
    bool help = false;
    bool version = false;
    // What is left for the toolkit: the program name and its own options.
    std::vector<std::string> toolkitArgs;
};

// How many values follow a toolkit's option `arg`; -1 when it is none.
using ToolkitOption = std::function<int(std::string_view arg)>;

// Anything that is neither the game's nor the toolkit's fills `error` with
// one line and returns nothing.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error,
                                            const ToolkitOption& toolkit = {});

// Files the game writes must not be files it reads or writes already: the
// reason to refuse the command line, in one line, or nothing. Two names of
// one file (a link, `./a.rec`) count as the same file.
std::optional<std::string> FileClash(const CommandLine& cl);

}  // namespace vz::host
