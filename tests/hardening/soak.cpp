// SPDX-License-Identifier: MIT
#include "soak.h"

#include <vector>

#include "autoplay.h"
#include "invariants.h"
#include "session/session.h"

namespace vz::hardening {
namespace {

// Declared ahead so that SoakRun can call it; it stays in the unnamed namespace, and only SoakRun
// and ReplayArgs are visible outside.
SoakReport Soak(session::Session& game, std::uint64_t seed, std::int64_t ticks, bool allowExit);

}  // namespace

std::string ReplayArgs(std::uint64_t seed)
{
    // The frame comes from the seed alone, so these arguments rebuild the same frame that SoakRun
    // loads for this seed.
    const FrameSize f = FrameForSeed(seed);
    return "--seed " + std::to_string(seed) + " --frame " + std::to_string(f.width) + " " +
           std::to_string(f.height) + " " + std::to_string(f.left);
}

SoakReport SoakRun(std::uint64_t seed, std::int64_t ticks, std::string* script, bool allowExit)
{
    session::Session game(seed);
    session::StringSink recording;
    // The recorder is attached before Load, so the recording can start with the load and its
    // frame.
    if (script)
        game.RecordTo(recording, "vz-soak");
    game.Load(FrameForSeed(seed).Geometry());
    const SoakReport r = Soak(game, seed, ticks, allowExit);
    // Close comes before the text is copied out, so anything the session writes on closing is in
    // the script.
    game.Close();
    if (script)
        *script += recording.text;
    return r;
}

namespace {

SoakReport Soak(session::Session& game, std::uint64_t seed, std::int64_t ticks, bool allowExit)
{
    SoakReport r;
    const FrameSize f = FrameForSeed(seed);
    World& w = game.world();
    // Built right after Load, as the checker needs, since it takes the loaded world as its first
    // previous state.
    InvariantChecker checker(w);
    AutoPlayer player(seed, allowExit);
    std::vector<Input> inputs;

    // Records the broken rule and how many ticks had run, and returns the report so far.
    const auto fail = [&](std::string what) {
        r.failure = std::move(what);
        r.failTick = r.ticks;
        return r;
    };
    // The loaded world is checked before any input or tick, so a failure here has failTick 0.
    if (std::string e = checker.Check(w); !e.empty())
        return fail("after load: " + e);

    bool wasDead = false;
    while (r.ticks < ticks) {
        inputs.clear();
        player.Decide(w, inputs);
        for (const Input& in : inputs) {
            // A game counts as begun when an input hides a Start button that was showing before
            // it.
            const bool shownBefore = w.cmdStart.Visible;
            // A false return means the menu's Exit ended the session, and the run stops without a
            // failure.
            if (!game.Take(in)) {
                r.exited = true;
                return r;
            }
            if (shownBefore && !w.cmdStart.Visible)
                ++r.games;
        }
        // Checking between the inputs and the tick tells an input's damage apart from the tick's.
        if (std::string e = checker.Check(w); !e.empty())
            return fail("after input: " + e);

        game.Tick();
        ++r.ticks;
        if (std::string e = checker.Check(w); !e.empty())
            return fail(e);

        const GameState& g = w.state;
        r.maxScore = std::max(r.maxScore, g.Score);
        // These flags record whether the 16-bit speed limits were ever reached during the run.
        r.speedYAtTop = r.speedYAtTop || g.SpeedY == 32767;
        r.speedXAtTop = r.speedXAtTop || g.SpeedX == 32767;
        r.speedXAtBottom = r.speedXAtBottom || g.SpeedX == -32768;
        r.wideWindow = r.wideWindow || game.frame().Width() > 1.5f * f.width;
        r.laidOutBulletSeen = r.laidOutBulletSeen ||
                              (g.GameMode == kPlaying && w.shpBullet[6].Left == 3120.0f &&
                               w.shpBullet[6].Top == kParked);
        const bool dead = g.PlayerDead != 0;
        // A kill counts only on the tick PlayerDead turns non-zero, not on every tick it stays so.
        if (dead && !wasDead)
            ++r.kills;
        wasDead = dead;
        // Overwritten each tick with the session's running count, not added up.
        r.notices = game.Notices();
    }
    return r;
}

}  // namespace
}  // namespace vz::hardening
