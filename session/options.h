// SPDX-License-Identifier: MIT
// The replay options: the replay tool's command line, and the header line
// "# replay with: ..." of a recording, which names the same options.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/window_frame.h"

namespace vz::session {

struct Options {
    std::int64_t ticks = 1000;
    std::optional<std::string> script;  // "-" is standard input
    std::uint64_t seed = 0;
    bool final = false;
    // The window's outer frame at load, in twips.
    int frameWidth = kDefaultFrameWidth, frameHeight = kDefaultFrameHeight,
        frameLeft = kDefaultFrameLeft;
    // Twips a pixel, for a frame kept on whole pixels as a real window's is;
    // 0 keeps it exact.
    int pixel = 0;
    bool help = false, version = false;

    FrameGeometry Frame() const;
};

// Fills `error` with one line naming the option, and returns false on bad
// input.
bool ParseOptions(const std::vector<std::string_view>& args, Options& out, std::string& error);

// A program's own options beside these: called with an option this parser
// does not know, at args[i]; returns how many arguments it took (the option
// included), 0 for one it does not know either, or -1 with `error` filled.
using MoreOptions =
    std::function<int(const std::vector<std::string_view>& args, std::size_t i, std::string& error)>;
bool ParseOptions(const std::vector<std::string_view>& args, Options& out, std::string& error,
                  const MoreOptions& more);

}  // namespace vz::session
