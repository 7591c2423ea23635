// SPDX-License-Identifier: MIT
#include "autoplay.h"

#include <algorithm>
#include <cmath>

#include "core/flow.h"
#include "core/numeric.h"
#include "session/session.h"

namespace vz::hardening {
namespace {

// The three arrows, indexed by Between(0, 2) when a Holder picks its key; Idle and Holder walk
// them in this order, which fixes the order of the events they emit.
constexpr int kArrows[] = {kKeyLeft, kKeyUp, kKeyRight};
// The keys a Masher presses and releases, indexed by Between(0, 3); unlike kArrows it includes
// Space, the key Pilot taps to leave a pause.
constexpr int kGameKeys[] = {kKeySpace, kKeyLeft, kKeyUp, kKeyRight};

}  // namespace

std::uint64_t Dice::Next()
{
    // Each call adds a fixed odd step to the state and returns it mixed by two xor-shift-multiply
    // rounds and a final xor-shift, so equal seeds give equal sequences.
    state_ += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::int64_t Dice::Between(std::int64_t lo, std::int64_t hi)
{
    // The modulus is hi - lo + 1 wide, so both ends can come out: Between(0, 2) takes Next() % 3
    // and yields 0, 1 or 2.
    return lo + std::int64_t(Next() % std::uint64_t(hi - lo + 1));
}

FrameSize FrameForSeed(std::uint64_t seed)
{
    // Xoring the seed gives the frame its own sequence, apart from the AutoPlayer's for the same
    // seed; a seed always maps to the same frame.
    Dice d(seed ^ 0xF4A3E5u);
    FrameSize f;
    // Three seeds in four keep the default frame; the rest split evenly between a moderate frame
    // and the full range the replay tool's --frame accepts.
    if (d.Chance(0.75))
        return f;
    if (d.Chance(0.5)) {
        f.width = int(d.Between(3000, 20000));
        f.height = int(d.Between(4000, 20000));
        f.left = int(d.Between(-5000, 20000));
    } else {
        f.width = int(d.Between(1, 32767));
        f.height = int(d.Between(1, 32767));
        f.left = int(d.Between(-32768, 32767));
    }
    return f;
}

std::string PlayedScript(std::uint64_t seed, std::int64_t ticks)
{
    session::Session game(seed);
    session::StringSink script;
    game.RecordTo(script, "vz-autoplay");
    game.Load(FrameForSeed(seed).Geometry());
    AutoPlayer player(seed);
    std::vector<Input> inputs;
    // Inputs are decided from the world after the previous tick and taken before the next Tick, so
    // each batch belongs to the tick about to run.
    while (game.Ticks() < ticks) {
        inputs.clear();
        player.Decide(game.world(), inputs);
        for (const Input& in : inputs)
            game.Take(in);
        game.Tick();
    }
    game.Close();
    return std::move(script.text);
}

AutoPlayer::AutoPlayer(std::uint64_t seed, bool allowExit)
    : dice_(seed ^ 0x5EED0F1A7E5ull), allowExit_(allowExit)
{
}

void AutoPlayer::Press(int key, std::vector<Input>& out)
{
    out.push_back({Input::Kind::Down, key});
    held_[key] = true;
}

void AutoPlayer::Release(int key, std::vector<Input>& out)
{
    out.push_back({Input::Kind::Up, key});
    held_[key] = false;
}

// A held key repeats its press now and then, as a keyboard does.
void AutoPlayer::Hold(int key, bool want, std::vector<Input>& out)
{
    // Because of the short-circuit, Chance is drawn only for a key already wanted and held; a
    // wanted key not yet held is pressed at once.
    if (want && (!held_[key] || dice_.Chance(0.3)))
        Press(key, out);
    else if (!want && held_[key])
        Release(key, out);
}

void AutoPlayer::PickMode()
{
    // Pilot 50%, Masher 15%, Holder 12%, Idle 12%, Pauser 11%, each lasting a random number of
    // ticks in its range.
    const double r = dice_.Unit();
    if (r < 0.5) {
        mode_ = Mode::Pilot;
        modeLeft_ = dice_.Between(2000, 20000);
    } else if (r < 0.65) {
        mode_ = Mode::Masher;
        modeLeft_ = dice_.Between(100, 2000);
    } else if (r < 0.77) {
        mode_ = Mode::Holder;
        modeLeft_ = dice_.Between(1000, 6000);
        holdKey_ = kArrows[dice_.Between(0, 2)];
    } else if (r < 0.89) {
        mode_ = Mode::Idle;
        modeLeft_ = dice_.Between(100, 8000);
    } else {
        mode_ = Mode::Pauser;
        modeLeft_ = dice_.Between(500, 3000);
    }
}

void AutoPlayer::Decide(const World& w, std::vector<Input>& out)
{
    // modeLeft_ starts at 0, so the first call already picks a mode; each later call counts one
    // tick off.
    if (modeLeft_-- <= 0)
        PickMode();

    // After a game, the Start button is clicked sooner or (rarely) much
    // later, long enough for the falling speed to reach its limit.
    if (w.cmdStart.Visible) {
        if (startIn_ < 0) {
            const double r = dice_.Unit();
            startIn_ = r < 0.7 ? dice_.Between(1, 200)
                     : r < 0.95 ? dice_.Between(200, 3000) : dice_.Between(5000, 9000);
        }
        // Compared before decrementing: a draw of 1 clicks on the call after the draw and leaves
        // -1, so a button still visible then gets a fresh delay.
        if (startIn_-- == 0)
            out.push_back({Input::Kind::Start, 0});
    } else {
        startIn_ = -1;
    }

    switch (mode_) {
    case Mode::Pilot: Pilot(w, out); break;
    case Mode::Masher: Mash(out); break;
    case Mode::Holder:
        for (int k : kArrows)
            Hold(k, k == holdKey_, out);
        break;
    case Mode::Idle:
        for (int k : kArrows)
            Hold(k, false, out);
        break;
    case Mode::Pauser:
        if (dice_.Chance(0.01)) {
            Press(kKeySpace, out);
            Release(kKeySpace, out);
        }
        Pilot(w, out);
        break;
    }
}

void AutoPlayer::Mash(std::vector<Input>& out)
{
    // Three ticks in four do nothing; otherwise 35% press and 35% release a game key, 10% press
    // and 5% release any code 0 to 255, 10% click Start.
    if (!dice_.Chance(0.25))
        return;
    const double r = dice_.Unit();
    if (r < 0.35)
        Press(kGameKeys[dice_.Between(0, 3)], out);
    else if (r < 0.7)
        Release(kGameKeys[dice_.Between(0, 3)], out);
    else if (r < 0.8)
        Press(int(dice_.Between(0, 255)), out);
    else if (r < 0.85)
        Release(int(dice_.Between(0, 255)), out);
    else if (r < 0.95)
        out.push_back({Input::Kind::Start, 0});
    else if (dice_.Chance(0.0005) && allowExit_)  // the same draws either way
        out.push_back({Input::Kind::MenuExit, 0});
    else
        out.push_back({Input::Kind::MenuStart, 0});
}

// Steers for the highest platform the ball can still reach, or the next one
// below it when falling; fires while enemies are about and no mirror hangs
// above.
void AutoPlayer::Pilot(const World& w, std::vector<Input>& out)
{
    const GameState& g = w.state;
    if (g.GameMode == kPaused && dice_.Chance(0.05)) {
        Press(kKeySpace, out);
        Release(kKeySpace, out);
    }
    if (g.GameMode != kPlaying || g.PlayerDead != 0 || w.cmdStart.Visible) {
        for (int k : kArrows)
            Hold(k, false, out);
        return;
    }

    const Shape& p = w.shpPlayer;
    const double width = w.frame->Width(), floorLine = w.frame->Height() - 560.0;
    const double cx = double(p.Left) + p.Width / 2, bottom = double(p.Top) + p.Height;
    const double vy = g.SpeedY;
    // vy < 0 means rising. The formulas treat the fall as a constant acceleration of 7 per tick,
    // so vy = -70 puts the apex 350 above the ball's bottom.
    const double apex = vy < 0 ? bottom - vy * vy / 14 : bottom;

    int best = -1;
    // Pass 0, only while rising, takes platforms at least 30 below the apex and 10 above the
    // bottom; pass 1 runs only if none qualified.
    for (int pass = 0; pass < 2 && best < 0; ++pass) {
        for (int i = 0; i < kPlatforms; ++i) {
            const Shape& q = w.shpPlatform[i];
            if (g.PlatformKind[i] == kBroken || q.Top >= floorLine)
                continue;
            const bool ok = pass == 0 ? vy < 0 && q.Top > apex + 30 && q.Top < bottom - 10
                                      : q.Top >= bottom - 5;
            if (!ok)
                continue;
            // Rising: the highest one in reach; falling: the first one below.
            if (best < 0 || q.Top < w.shpPlatform[best].Top)
                best = i;
        }
    }

    bool right = false, left = false;
    if (best >= 0) {
        const Shape& q = w.shpPlatform[best];
        double t;
        // Ticks until the ball meets the platform's top: the climb -vy/7 plus the fall from the
        // apex, or the root of d = vy*t + 3.5*t*t. With vy = 0 and d = 350, t = 70/7 = 10.
        if (vy < 0)
            t = -vy / 7 + std::sqrt(2 * std::max(0.0, q.Top - apex) / 7);
        else
            t = (-vy + std::sqrt(vy * vy + 14 * std::max(0.0, q.Top - bottom))) / 7;
        t = std::max(t, 1.0);
        double target = double(q.Left) + q.Width / 2;
        if (g.PlatformKind[best] == kDrifting)
            target += g.PlatformDrift[best] * t;
        double dx = target - cx;
        // The window wraps, so a gap over half its width is shorter the other way: in a 6000-wide
        // window dx = 4000 becomes -2000.
        if (std::abs(dx) > width / 2)
            dx -= std::copysign(width, dx);
        // Within 3 of the wanted speed neither arrow is held, so the steering does not flap
        // between them.
        const double want = std::clamp(dx / t, -200.0, 200.0);
        right = g.SpeedX < want - 3;
        left = g.SpeedX > want + 3;
    }
    Hold(kKeyRight, right, out);
    Hold(kKeyLeft, left, out);

    bool enemies = false;
    for (int e = 0; e < kEnemies; ++e)
        enemies = enemies || g.EnemyAlive[e] != 0;
    const bool mirrorAbove = w.shpMirror.Visible && w.shpMirror.Top < p.Top;
    // With an enemy alive and no visible mirror above the player, Up is wanted on 98% of ticks;
    // otherwise on 1%.
    Hold(kKeyUp, enemies && !mirrorAbove ? !dice_.Chance(0.02) : dice_.Chance(0.01), out);
}

}  // namespace vz::hardening
