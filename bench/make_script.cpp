// SPDX-License-Identifier: MIT
// Writes a played replay script: the bench player plays the game for the
// given number of ticks, and every input it gives becomes a script line.
//   vz-bench-script TICKS > played.script
// On standard error: games started, the best score and the share of ticks
// spent in play.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bot.h"
#include "core/flow.h"
#include "session/session.h"

namespace {

// The recording goes to standard output line by line.
class StdoutSink final : public vz::session::LineSink {
public:
    void Write(std::string_view lines) override { std::fwrite(lines.data(), 1, lines.size(), stdout); }
};

}  // namespace

int main(int argc, char** argv)
{
    using namespace vz;
    const long long ticks = argc > 1 ? std::atoll(argv[1]) : 1000000;
    StdoutSink out;
    session::Session game;
    game.RecordTo(out, "vz-bench-script");
    game.Load({kDefaultFrameWidth, kDefaultFrameHeight, kDefaultFrameLeft});
    const World& w = game.world();
    bench::Bot bot;
    std::vector<Input> inputs;
    long long games = 0, playing = 0, busy = 0;
    double best = 0;
    for (long long t = 0; t < ticks; ++t) {
        inputs.clear();
        bot.Decide(t, w, inputs);
        for (const Input& in : inputs) {
            const int before = w.state.GameMode;
            const bool newGame = in.kind != Input::Kind::Down && in.kind != Input::Kind::Up;
            game.Take(in);
            if (newGame && w.state.GameMode == kPlaying && (before != kPlaying || w.state.Score == 0))
                ++games;
        }
        game.Tick();
        if (w.state.GameMode == kPlaying && w.state.PlayerDead == 0) {
            ++playing;
            int flying = 0;
            for (const Shape& b : w.shpBullet)
                flying += b.Top != kParked;
            busy += flying > 0;
        }
        if (w.state.Score > best)
            best = w.state.Score;
    }
    game.Close();
    std::fprintf(stderr,
                 "vz-bench-script: %lld ticks, %lld games, best score %.0f, %.0f%% of ticks in "
                 "play, %.0f%% of those with bullets flying, final score %.17g\n",
                 ticks, games, best, 100.0 * playing / ticks, playing ? 100.0 * busy / playing : 0.0,
                 w.state.Score);
    return 0;
}
