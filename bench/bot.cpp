// SPDX-License-Identifier: MIT
#include "bench/bot.h"

#include <cmath>

#include "core/flow.h"
#include "core/numeric.h"

namespace vz::bench {
namespace {

constexpr std::int64_t kPauseEvery = 3000;  // ticks between pauses
constexpr std::int64_t kPauseFor = 40;
constexpr std::int64_t kRestartDelay = 30;  // a player's pause before Start

// The centre of the platform the falling ball should land on: the nearest
// standing one below its bottom edge.
bool LandingTarget(const World& w, float& centre)
{
    const Shape& p = w.shpPlayer;
    const float bottom = p.Top + p.Height;
    float best = 1e30f;
    bool found = false;
    for (int i = 0; i < kPlatforms; ++i) {
        const Shape& q = w.shpPlatform[i];
        if (!q.Visible || w.state.PlatformKind[i] == kBroken || q.Top < bottom - 100)
            continue;
        if (q.Top - bottom < best) {
            best = q.Top - bottom;
            centre = q.Left + q.Width / 2;
            found = true;
        }
    }
    return found;
}

bool EnemyOverhead(const World& w)
{
    const Shape& p = w.shpPlayer;
    for (int e = 0; e < kEnemies; ++e) {
        const Image& m = w.imgEnemy[e];
        if (w.state.EnemyAlive[e] == kTrue && m.Top < p.Top && m.Left < p.Left + p.Width &&
            m.Left + m.Width > p.Left)
            return true;
    }
    return false;
}

}  // namespace

void Bot::Hold(int key, bool want, std::vector<Input>& out)
{
    if (held_[key] == want)
        return;
    held_[key] = want;
    out.push_back({want ? Input::Kind::Down : Input::Kind::Up, key});
}

void Bot::Decide(std::int64_t tick, const World& w, std::vector<Input>& out)
{
    const GameState& g = w.state;

    // Between games: let go of everything, wait a moment, press Start (the
    // first time through the menu, which also shows how to play).
    if (w.cmdStart.Visible) {
        Hold(kKeyLeft, false, out);
        Hold(kKeyRight, false, out);
        Hold(kKeyUp, false, out);
        if (startAt_ < 0)
            startAt_ = tick + kRestartDelay;
        if (tick >= startAt_) {
            out.push_back({g.GameMode == kTitle && g.HowToPlaySeen == kFalse ? Input::Kind::MenuStart
                                                                              : Input::Kind::Start});
            startAt_ = tick + kRestartDelay;
        }
        return;
    }
    startAt_ = -1;

    // A short pause now and then.
    if (pauseUntil_ < 0 && tick % kPauseEvery == kPauseEvery - 1 && g.GameMode == kPlaying) {
        out.push_back({Input::Kind::Down, kKeySpace});
        pauseUntil_ = tick + kPauseFor;
        return;
    }
    if (pauseUntil_ >= 0) {
        if (tick >= pauseUntil_) {
            out.push_back({Input::Kind::Down, kKeySpace});
            pauseUntil_ = -1;
        }
        return;
    }
    if (g.GameMode != kPlaying || g.PlayerDead != 0)
        return;

    // Steer the ball's centre, a few ticks ahead, onto the landing platform.
    const Shape& p = w.shpPlayer;
    float target = 0;
    bool left = false, right = false;
    if (LandingTarget(w, target)) {
        const float ahead = p.Left + p.Width / 2 + g.SpeedX * 4.0f;
        left = ahead > target + 150;
        right = ahead < target - 150;
    }
    Hold(kKeyLeft, left, out);
    Hold(kKeyRight, right, out);

    // Fire at enemies overhead, and in bursts so bullets are usually flying.
    Hold(kKeyUp, EnemyOverhead(w) || tick % 300 < 120, out);
}

}  // namespace vz::bench
