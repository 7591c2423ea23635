// SPDX-License-Identifier: MIT
#include "tools/replay/run.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "core/flow.h"
#include "core/headless_frame.h"
#include "core/input.h"
#include "core/numeric.h"
#include "core/tick.h"
#include "tools/replay/trace.h"

namespace vz::replay {

int Run(const Options& options, const std::vector<ScriptEvent>& events, std::FILE* out)
{
    HeadlessFrame frame(ToSingle(options.frameWidth), ToSingle(options.frameHeight),
                        ToSingle(options.frameLeft), options.pixel);
    World w = MakeWorld(frame, options.seed);
    Load(w);

    std::string buffer;
    buffer.reserve(1 << 20);
    bool writeFailed = false;
    const auto flush = [&] {
        if (!buffer.empty() && std::fwrite(buffer.data(), 1, buffer.size(), out) != buffer.size())
            writeFailed = true;
        buffer.clear();
    };
    const auto emit = [&](std::int64_t tick) {
        AppendTraceLine(buffer, tick, frame.Notices(), w);
        if (buffer.size() > (1 << 19))
            flush();
    };

    // "Exit" ends the run at once: the line of its tick, the state before
    // that tick's events, is the last.
    const auto exitsAt = [&](std::size_t from, std::int64_t t) {
        for (std::size_t i = from; i < events.size() && events[i].tick == t; ++i)
            if (events[i].input.kind == Input::Kind::MenuExit)
                return true;
        return false;
    };

    std::int64_t tick = 0;
    std::size_t next = 0;
    for (;;) {
        const bool last = tick == options.ticks || exitsAt(next, tick);
        if (last || !options.final)
            emit(tick);
        if (last)
            break;
        while (next < events.size() && events[next].tick == tick)
            Deliver(w, events[next++].input);
        RunTick(w);
        ++tick;
    }
    flush();
    if (std::fflush(out) != 0 || writeFailed || std::ferror(out)) {
        std::fprintf(stderr, "vodevevizer-replay: cannot write the trace: %s\n",
                     std::strerror(errno));
        return 1;
    }
    return 0;
}

}  // namespace vz::replay
