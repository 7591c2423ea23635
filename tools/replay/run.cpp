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

    std::int64_t tick = 0;
    std::size_t next = 0;
    // Events for the state after `tick` ticks; false once Exit is chosen.
    const auto deliver = [&] {
        while (next < events.size() && events[next].tick == tick) {
            Deliver(w, events[next++].input);
            if (w.ExitRequested)
                return false;
        }
        return true;
    };

    if (!options.final)
        emit(0);
    bool running = tick < options.ticks ? deliver() : false;
    while (running && tick < options.ticks) {
        RunTick(w);
        ++tick;
        if (!options.final)
            emit(tick);
        if (tick < options.ticks)
            running = deliver();
    }
    if (options.final)
        emit(tick);
    flush();
    if (std::fflush(out) != 0 || writeFailed || std::ferror(out)) {
        std::fprintf(stderr, "vodevevizer-replay: cannot write the trace: %s\n",
                     std::strerror(errno));
        return 1;
    }
    return 0;
}

}  // namespace vz::replay
