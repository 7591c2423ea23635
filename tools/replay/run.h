// SPDX-License-Identifier: MIT
// The replay tool's run: load the world as the window does, feed it the
// script's events at their ticks, write the trace.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "session/options.h"
#include "session/recorder.h"
#include "session/script.h"

namespace vz::replay {

// The trace, written to a stream in large blocks.
class StreamSink final : public session::LineSink {
public:
    explicit StreamSink(std::FILE* out) : out_(out) { buffer_.reserve(kBlock * 2); }
    void Write(std::string_view lines) override
    {
        buffer_.append(lines);
        if (buffer_.size() > kBlock)
            Flush();
    }
    // False once anything failed to reach the stream.
    bool Finish()
    {
        Flush();
        return std::fflush(out_) == 0 && !failed_ && !std::ferror(out_);
    }

private:
    static constexpr std::size_t kBlock = std::size_t(1) << 19;
    void Flush()
    {
        if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size())
            failed_ = true;
        buffer_.clear();
    }
    std::FILE* out_;
    std::string buffer_;
    bool failed_ = false;
};

// Loads the world, feeds it the events and writes the trace to `out`.
// Returns the exit status: 0, or 1 when the trace could not be written.
int Run(const session::Options& options, std::vector<session::ScriptEvent> events, std::FILE* out);

}  // namespace vz::replay
