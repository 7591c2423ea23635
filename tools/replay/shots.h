// SPDX-License-Identifier: MIT
// The replay tool's pictures and clips: a frame of the replay as a PNG, a
// span of its ticks as a WebM clip, drawn as the browser page draws them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "session/options.h"
#include "session/script.h"

namespace vz::replay {

// Whether this build writes pictures and clips (it needs FFmpeg's libraries).
bool CanShoot();

struct ShotOptions {
    // --png TICK FILE
    std::optional<std::int64_t> pngTick;
    std::string png;
    // --video FILE [--from A] [--to B] [--fps N] [--lossless]
    std::optional<std::string> video;
    std::optional<std::int64_t> from, to;
    std::optional<int> fps;
    bool lossless = false;
    // --ratio R: device pixels a logical pixel, as a high-density screen's.
    std::optional<double> ratio;

    bool Any() const { return pngTick || video || from || to || fps || lossless || ratio; }
    // The clip's frames a second.
    int Fps() const { return fps.value_or(64); }
};

// The tool's options beyond the replay's (session::MoreOptions).
int ParseShotOption(const std::vector<std::string_view>& args, std::size_t i, ShotOptions& out, std::string& error);

// Whether the options agree with each other and the replay's: one line in
// `error` when not.
bool CheckShots(const session::Options& options, const ShotOptions& shots, std::string& error);

// The replay with its pictures and clips; the trace to `out` as without
// them. Returns the exit status: 2 for input that cannot be shot (nothing
// left written), 1 when writing failed (the half-written file removed), 0.
int RunWithShots(const session::Options& options, const ShotOptions& shots, std::vector<session::ScriptEvent> events,
                 std::FILE* out);

}  // namespace vz::replay
