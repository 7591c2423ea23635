// SPDX-License-Identifier: MIT
#include "tools/replay/run.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "session/session.h"

namespace vz::replay {

// Returns 1 when any part of the trace failed to reach `out`, 0 otherwise.
int Run(const session::Options& options, std::vector<session::ScriptEvent> events, std::FILE* out)
{
    StreamSink trace(out);
    // The sink has written all full blocks by now; only the last partial block is still buffered.
    session::Replay(options, std::move(events), trace);
    // Finish writes that remainder and also reports any earlier block that failed.
    if (!trace.Finish()) {
        std::fprintf(stderr, "vodevevizer-replay: cannot write the trace: %s\n",
                     std::strerror(errno));
        return 1;
    }
    return 0;
}

}  // namespace vz::replay
