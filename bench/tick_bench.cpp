// SPDX-License-Identifier: MIT
// Nanoseconds per RunTick in four states: the title screen, a typical climb,
// the busiest state the game reaches, and a dead player falling.
//
// Each benchmark iteration restores a starting world (untimed) and times a
// short batch of ticks from it, so that a state that would wind down (bullets
// leaving, enemies dying) stays as busy as it was built.
#include <chrono>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bot.h"
#include "core/flow.h"
#include "core/numeric.h"
#include "core/headless_frame.h"
#include "core/tick.h"
#include "session/script.h"
#include "session/trace.h"

namespace vz::bench {
namespace {

World Started(HeadlessFrame& frame)
{
    World w = MakeWorld(frame);
    Load(w);
    ClickStart(w);  // how to play
    ClickStart(w);  // the game
    return w;
}

// The title screen right after the window loads.
World Title(HeadlessFrame& frame)
{
    World w = MakeWorld(frame);
    Load(w);
    return w;
}

int InFlight(const World& w)
{
    int n = 0;
    for (const Shape& b : w.shpBullet)
        n += b.Left != kParked && b.Top != kParked;
    return n;
}

// 25 bullets in flight, three enemies alive, the shot and the missile
// flying, the mirror shown and turning bullets back, the widener acting, and
// the ball springing up so that every tick scrolls (and platforms recycle).
// Bullets fly in columns clear of the enemies and the ball, and the
// projectiles start far enough away, that nothing ends within a batch.
World Busiest(HeadlessFrame& frame)
{
    World w = Started(frame);
    GameState& g = w.state;
    g.Score = 50000;
    g.EnemyAlive.fill(kTrue);
    g.WideTicks = 300;
    g.WidenerOffered = true;
    g.RingOffered = kTrue;
    g.BalloonOffered = kTrue;
    g.FireHeld = 1;
    w.shpPlayer.Left = 2640;
    w.shpPlayer.Top = 6400;
    g.SpeedY = -500;

    const float columns[5] = {3250, 3420, 3590, 3760, 3930};
    for (int i = 0; i < kBullets; ++i) {
        w.shpBullet[i].Left = columns[i % 5];
        w.shpBullet[i].Top = 5000 + 1200 * (i / 5) + 60 * (i % 5);
    }
    w.shpMirror.Visible = true;
    w.shpMirror.Left = 3000;
    w.shpMirror.Top = 2000;

    w.shpEnemyBullet.Left = 1450;
    w.shpEnemyBullet.Top = 5900;
    g.ShotSpeedX = 20;
    g.ShotSpeedY = 72;
    w.shpMissile.Left = 850;
    w.shpMissile.Top = 1800;
    g.MissileSpeedX = 15;
    g.MissileSpeedY = 47;
    return w;
}

bool StillBusiest(const World& w)
{
    const GameState& g = w.state;
    return InFlight(w) == kBullets && g.EnemyAlive[0] == kTrue && g.EnemyAlive[1] == kTrue &&
           g.EnemyAlive[2] == kTrue && (g.ShotSpeedX != 0 || g.ShotSpeedY != 0) &&
           (g.MissileSpeedX != 0 || g.MissileSpeedY != 0) && w.shpMirror.Visible &&
           g.WideTicks > 0 && g.PlayerDead == 0 && g.GameMode == kPlaying;
}

// Worlds from a game the bench player plays: a sample of ticks in which the
// ball is alive and climbing.
std::vector<World> Climbing(HeadlessFrame& frame)
{
    World w = MakeWorld(frame);
    Load(w);
    Bot bot;
    std::vector<Input> inputs;
    std::vector<World> out;
    for (std::int64_t t = 0; t < 200000 && out.size() < 256; ++t) {
        inputs.clear();
        bot.Decide(t, w, inputs);
        for (const Input& in : inputs)
            Deliver(w, in);
        if (t % 61 == 0 && w.state.GameMode == kPlaying && w.state.PlayerDead == 0 &&
            !w.cmdStart.Visible)
            out.push_back(w);
        RunTick(w);
    }
    return out;
}

// Killed mid-climb, thrown sideways: the face drops out of the window.
World Falling(HeadlessFrame& frame)
{
    World w = Started(frame);
    for (int i = 0; i < 100; ++i)
        RunTick(w);
    KillPlayer(w);
    w.state.SpeedX = 120;
    w.state.SpeedY = -150;
    return w;
}

void Batches(benchmark::State& st, HeadlessFrame& frame, const std::vector<World>& starts,
             int batch, bool (*check)(const World&) = nullptr)
{
    using Clock = std::chrono::steady_clock;
    World w = starts.front();
    std::size_t next = 0;
    long long broken = 0;
    for (auto _ : st) {
        w = starts[next];
        w.frame = &frame;
        next = next + 1 == starts.size() ? 0 : next + 1;
        const Clock::time_point t0 = Clock::now();
        for (int i = 0; i < batch; ++i)
            RunTick(w);
        const Clock::time_point t1 = Clock::now();
        benchmark::DoNotOptimize(w);
        st.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        if (check && !check(w))
            ++broken;
    }
    if (broken)
        st.SkipWithError("the state did not stay as busy as built");
    st.counters["ns_per_tick"] =
        benchmark::Counter(batch, benchmark::Counter::kIsIterationInvariantRate |
                                      benchmark::Counter::kInvert);
    st.SetItemsProcessed(st.iterations() * batch);
}

void BM_Tick_Title(benchmark::State& st)
{
    HeadlessFrame frame;
    Batches(st, frame, {Title(frame)}, 64);
}

void BM_Tick_Climb(benchmark::State& st)
{
    HeadlessFrame frame;
    const std::vector<World> starts = Climbing(frame);
    if (starts.empty()) {
        st.SkipWithError("the bench player never climbed");
        return;
    }
    Batches(st, frame, starts, 32);
}

void BM_Tick_Busiest(benchmark::State& st)
{
    HeadlessFrame frame;
    const World start = Busiest(frame);
    Batches(st, frame, {start}, 8, StillBusiest);
}

void BM_Tick_DeadFalling(benchmark::State& st)
{
    HeadlessFrame frame;
    Batches(st, frame, {Falling(frame)}, 64);
}

// What --trace adds to a tick of the window: one trace line of the busiest
// world, and a recorded input's script line.
void BM_TraceLine(benchmark::State& st)
{
    HeadlessFrame frame;
    const World w = Busiest(frame);
    std::string line;
    for (auto _ : st) {
        line.clear();
        session::AppendTraceLine(line, 123456, 1, w);
        benchmark::DoNotOptimize(line.data());
    }
    st.counters["bytes"] = double(line.size());
}

void BM_RecordedInput(benchmark::State& st)
{
    const Input in = Input::Reframe({5610, 12260, 9060});
    for (auto _ : st) {
        std::string line = session::ScriptLine(123456, in);
        benchmark::DoNotOptimize(line.data());
    }
}

BENCHMARK(BM_TraceLine);
BENCHMARK(BM_RecordedInput);
BENCHMARK(BM_Tick_Title)->UseManualTime();
BENCHMARK(BM_Tick_Climb)->UseManualTime();
BENCHMARK(BM_Tick_Busiest)->UseManualTime();
BENCHMARK(BM_Tick_DeadFalling)->UseManualTime();

}  // namespace
}  // namespace vz::bench

BENCHMARK_MAIN();
