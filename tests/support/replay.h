// SPDX-License-Identifier: MIT
// The replay tool's trace, worked out in-process, for tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "session/options.h"
#include "session/script.h"
#include "session/session.h"

namespace vz::test {

// The replay options in `words`, read as the replay tool reads them.
inline session::Options ReplayOptions(const std::vector<std::string>& words)
{
    const std::vector<std::string_view> args(words.begin(), words.end());
    session::Options options;
    std::string error;
    EXPECT_TRUE(session::ParseOptions(args, options, error)) << error;
    return options;
}

// What `vodevevizer-replay` prints for `script` with `options`.
inline std::string ReplayTrace(const session::Options& options, std::string_view script)
{
    std::vector<session::ScriptEvent> events;
    std::string error;
    EXPECT_TRUE(session::ParseScript(script, "script", events, error)) << error;
    session::StringSink trace;
    session::Replay(options, std::move(events), trace);
    return std::move(trace.text);
}

// What it prints for a recording, run with the options its header names
// for as many ticks as it says the game ran.
inline std::string ReplayRecording(std::string_view recording)
{
    const std::vector<std::string> args = session::ReplayArguments(recording);
    EXPECT_NE(std::find(args.begin(), args.end(), "--ticks"), args.end())
        << "the recording says how long the game ran";
    return ReplayTrace(ReplayOptions(args), recording);
}

}  // namespace vz::test
