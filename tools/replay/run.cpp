// SPDX-License-Identifier: MIT
#include "tools/replay/run.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "session/session.h"

namespace vz::replay {
namespace {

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

}  // namespace

int Run(const session::Options& options, std::vector<session::ScriptEvent> events, std::FILE* out)
{
    StreamSink trace(out);
    session::Replay(options, std::move(events), trace);
    if (!trace.Finish()) {
        std::fprintf(stderr, "vodevevizer-replay: cannot write the trace: %s\n",
                     std::strerror(errno));
        return 1;
    }
    return 0;
}

}  // namespace vz::replay
