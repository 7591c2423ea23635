// SPDX-License-Identifier: MIT
// How long a seek in a replayed recording takes against how far it goes,
// with a state kept every K ticks (or only the one before the load), on an
// hour's game of the bench player, natively. The host seeks as a front end
// asks it to, its recording written to memory as the page's is.
//   vz-bench-seek [TICKS]     (an hour, 230400 ticks, by default)
// Prints, for each K: the time to replay the whole game once (which keeps
// the states), the memory they take, and the median and worst of a set of
// seeks back by each distance and of seeks to ticks spread over the game;
// last, the worst seek at the host's own spacing (for scripts/bench.sh).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bot.h"
#include "core/flow.h"
#include "host/host.h"
#include "session/recording.h"
#include "session/session.h"

namespace {

using namespace vz;
using Clock = std::chrono::steady_clock;

class NoPlatform final : public host::Platform {
public:
    draw::ClientArea Area() const override { return {366, 780, 15, 1}; }
    void Show(const draw::DrawList&, const draw::DrawList&, bool) override {}
    void OpenNotice(std::string_view) override {}
    void CloseNotice() override {}
    void Follow(const FrameGeometry&) override {}
    void Close() override {}
    void HandedOver() override {}
    void Paused(bool) override {}
    void SpeedChanged(double) override {}
    void Positioned(std::int64_t, bool) override {}
};

std::string PlayedGame(long long ticks)
{
    session::StringSink out;
    session::Session game;
    game.RecordTo(out, "vz-bench-seek");
    game.Load({kDefaultFrameWidth, kDefaultFrameHeight, kDefaultFrameLeft}, 15);
    bench::Bot bot;
    std::vector<Input> inputs;
    for (long long t = 0; t < ticks; ++t) {
        inputs.clear();
        bot.Decide(t, game.world(), inputs);
        for (const Input& in : inputs)
            game.Take(in);
        game.Tick();
    }
    game.Close();
    return std::move(out.text);
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Spread {
    double median, worst;
};

Spread Of(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.back()};
}

}  // namespace

int main(int argc, char** argv)
{
    const long long ticks = argc > 1 ? std::atoll(argv[1]) : 64LL * 3600;
    session::Recording recording;
    std::string error;
    if (!session::ParseRecording(PlayedGame(ticks), "bench", recording, error)) {
        std::fprintf(stderr, "vz-bench-seek: %s\n", error.c_str());
        return 1;
    }
    std::printf("a game of %lld ticks; times in ms; a state is %zu bytes\n", ticks,
                sizeof(session::Session::Snapshot));
    double worstChosen = 0;
    std::printf("%-10s %9s %7s | %s\n", "kept every", "replay", "states", "seek back by 1 / 64 / 640 / 6400 / 64000 / all: median worst; to 64 ticks spread: median worst");
    for (const std::int64_t every : {std::int64_t(1024), std::int64_t(4096), std::int64_t(16384), std::int64_t(1) << 40}) {
        NoPlatform platform;
        session::StringSink record;
        host::Host host(platform, {.recording = &recording, .keyframeTicks = every, .record = &record});
        const host::Host::TimePoint now{};
        host.Load({}, 15, now);
        const auto t0 = Clock::now();
        host.Seek(ticks, now);  // straight through, keeping the states
        const double straight = Ms(Clock::now() - t0);
        const long long states = every > ticks ? 1 : ticks / every + 2;
        std::printf("%-10s %9.1f %6.1fM |", every > ticks ? "load only" : std::to_string(every).c_str(), straight,
                    double(states * sizeof(session::Session::Snapshot)) / 1e6);
        for (const std::int64_t distance : {std::int64_t(1), std::int64_t(64), std::int64_t(640), std::int64_t(6400),
                                            std::int64_t(64000), std::int64_t(ticks)}) {
            std::vector<double> times;
            // From eight places, each back by the distance, then on again.
            for (int k = 1; k <= 8; ++k) {
                const std::int64_t from = std::max<std::int64_t>(distance, ticks * k / 8);
                host.Seek(from, now);
                const auto s = Clock::now();
                host.Seek(from - distance, now);
                times.push_back(Ms(Clock::now() - s));
            }
            const Spread sp = Of(times);
            std::printf(" %.2f %.2f", sp.median, sp.worst);
            if (every == host::Host::kKeyframeTicks)
                worstChosen = std::max(worstChosen, sp.worst);
        }
        std::vector<double> times;
        for (int k = 0; k < 64; ++k) {
            const auto s = Clock::now();
            host.Seek((std::int64_t(k) * 7919 * 64) % ticks, now);  // here and there, back and on
            times.push_back(Ms(Clock::now() - s));
        }
        const Spread sp = Of(times);
        std::printf(" | %.2f %.2f\n", sp.median, sp.worst);
        if (every == host::Host::kKeyframeTicks)
            worstChosen = std::max(worstChosen, sp.worst);
        if (host.Ticks() != (std::int64_t(63) * 7919 * 64) % ticks)
            return 1;
    }
    {
        // The states run ahead as a replay's wake-ups do, a slice each;
        // then the first jump to the end.
        NoPlatform platform;
        session::StringSink record;
        host::Host host(platform, {.recording = &recording, .record = &record});
        const host::Host::TimePoint now{};
        host.Load({}, 15, now);
        host.Tick();
        std::vector<double> slices;
        for (bool more = true; more;) {
            const auto s = Clock::now();
            more = host.KeepAhead(host::Host::kAheadTicks);
            slices.push_back(Ms(Clock::now() - s));
        }
        const auto s = Clock::now();
        host.Seek(ticks, now);
        const double toEnd = Ms(Clock::now() - s);
        const Spread sp = Of(slices);
        std::printf("run ahead in %zu slices of %lld ticks: median %.3f, worst %.3f; then from the load to the end: "
                    "%.2f\n",
                    slices.size(), static_cast<long long>(host::Host::kAheadTicks), sp.median, sp.worst, toEnd);
        worstChosen = std::max(worstChosen, toEnd);
    }
    std::printf("worst seek at the host's spacing: %.2f ms\n", worstChosen);
    return 0;
}
