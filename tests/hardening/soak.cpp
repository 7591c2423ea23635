#include "soak.h"

#include <vector>

#include "autoplay.h"
#include "core/flow.h"
#include "core/headless_frame.h"
#include "core/tick.h"
#include "invariants.h"
#include "tools/replay/script.h"

namespace vz::hardening {

std::string ReplayArgs(std::uint64_t seed)
{
    const FrameSize f = FrameForSeed(seed);
    return "--seed " + std::to_string(seed) + " --frame " + std::to_string(f.width) + " " +
           std::to_string(f.height) + " " + std::to_string(f.left);
}

SoakReport SoakRun(std::uint64_t seed, std::int64_t ticks, std::string* script, bool allowExit)
{
    SoakReport r;
    const FrameSize f = FrameForSeed(seed);
    HeadlessFrame frame(float(f.width), float(f.height), float(f.left));
    World w = MakeWorld(frame, seed);
    Load(w);
    InvariantChecker checker(w);
    AutoPlayer player(seed, allowExit);
    std::vector<Input> inputs;

    const auto fail = [&](std::string what) {
        r.failure = std::move(what);
        r.failTick = r.ticks;
        return r;
    };
    if (std::string e = checker.Check(w); !e.empty())
        return fail("after load: " + e);

    bool wasDead = false;
    while (r.ticks < ticks) {
        inputs.clear();
        player.Decide(w, inputs);
        for (const Input& in : inputs) {
            const bool shownBefore = w.cmdStart.Visible;
            Deliver(w, in);
            if (script)
                *script += replay::ScriptLine(r.ticks, in);
            if (w.ExitRequested) {
                r.exited = true;
                return r;
            }
            if (shownBefore && !w.cmdStart.Visible)
                ++r.games;
        }
        if (std::string e = checker.Check(w); !e.empty())
            return fail("after input: " + e);

        RunTick(w);
        ++r.ticks;
        if (std::string e = checker.Check(w); !e.empty())
            return fail(e);

        const GameState& g = w.state;
        r.maxScore = std::max(r.maxScore, g.Score);
        r.speedYAtTop = r.speedYAtTop || g.SpeedY == 32767;
        r.speedXAtTop = r.speedXAtTop || g.SpeedX == 32767;
        r.speedXAtBottom = r.speedXAtBottom || g.SpeedX == -32768;
        r.wideWindow = r.wideWindow || frame.Width() > 1.5f * f.width;
        r.laidOutBulletSeen = r.laidOutBulletSeen ||
                              (g.GameMode == kPlaying && w.shpBullet[6].Left == 3120.0f &&
                               w.shpBullet[6].Top == kParked);
        const bool dead = g.PlayerDead != 0;
        if (dead && !wasDead)
            ++r.kills;
        wasDead = dead;
        r.notices = frame.Notices();
    }
    return r;
}

}  // namespace vz::hardening
