// SPDX-License-Identifier: MIT
// vz-soak: plays many seeds for many ticks, checking every invariant after
// every tick, and says which seed and tick broke which rule. With
// --write-script it writes one seed's input as a replay script instead.
//
//   vz-soak [--seeds N] [--first-seed S] [--ticks T] [--jobs J]
//   vz-soak --seed S --ticks T --write-script FILE
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "soak.h"

namespace {

// Exit status 2 means bad arguments or a script that could not be written; 1 means a broken rule.
int Usage()
{
    std::fprintf(stderr,
                 "usage: vz-soak [--seeds N] [--first-seed S] [--ticks T] [--jobs J]\n"
                 "       vz-soak --seed S --ticks T --write-script FILE\n");
    return 2;
}

// The first-character test rejects what strtoull would otherwise take, such as leading spaces, '+'
// or '-'. The end test rejects trailing text, and errno catches values too large for the type.
bool Number(const char* s, unsigned long long& out)
{
    char* end = nullptr;
    errno = 0;
    out = std::strtoull(s, &end, 10);
    return *s >= '0' && *s <= '9' && *end == '\0' && errno == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    unsigned long long seeds = 100, first = 1, ticks = 1000000, seed = 0;
    // hardware_concurrency may return 0, so at least one job is kept.
    unsigned long long jobs = std::max(1u, std::thread::hardware_concurrency());
    const char* scriptPath = nullptr;
    bool oneSeed = false;
    for (int i = 1; i < argc; ++i) {
        const bool more = i + 1 < argc;
        // Each option takes the next argument only if it parses. An unknown option, a missing or
        // bad value, or --jobs 0 prints the usage.
        if (!std::strcmp(argv[i], "--seeds") && more && Number(argv[i + 1], seeds)) ++i;
        else if (!std::strcmp(argv[i], "--first-seed") && more && Number(argv[i + 1], first)) ++i;
        else if (!std::strcmp(argv[i], "--ticks") && more && Number(argv[i + 1], ticks)) ++i;
        else if (!std::strcmp(argv[i], "--jobs") && more && Number(argv[i + 1], jobs) && jobs) ++i;
        else if (!std::strcmp(argv[i], "--seed") && more && Number(argv[i + 1], seed)) { oneSeed = true; ++i; }
        else if (!std::strcmp(argv[i], "--write-script") && more) scriptPath = argv[++i];
        else return Usage();
    }

    // Script mode needs --seed. The script is written even when a rule broke, so the failing run
    // can be replayed, and the exit status still reports the failure.
    if (scriptPath) {
        if (!oneSeed)
            return Usage();
        std::string script;
        // No Exit from the menu: the script should play to its end.
        const auto r = vz::hardening::SoakRun(seed, std::int64_t(ticks), &script, false);
        std::FILE* f = std::fopen(scriptPath, "wb");
        // A failed open, a short write or a failed close all count as not written.
        if (!f || std::fwrite(script.data(), 1, script.size(), f) != script.size() ||
            std::fclose(f) != 0) {
            std::fprintf(stderr, "vz-soak: cannot write %s\n", scriptPath);
            return 2;
        }
        if (!r.failure.empty()) {
            std::fprintf(stderr, "vz-soak: seed %llu tick %lld: %s\n", seed,
                         (long long)r.failTick, r.failure.c_str());
            return 1;
        }
        return 0;
    }
    // A plain --seed runs that one seed through the same pool as a batch.
    if (oneSeed) {
        first = seed;
        seeds = 1;
    }

    const auto t0 = std::chrono::steady_clock::now();
    std::atomic<unsigned long long> next{0};
    std::atomic<long long> totalTicks{0};
    std::atomic<int> failures{0};
    std::mutex printing;
    std::vector<std::thread> pool;
    for (unsigned long long j = 0; j < jobs; ++j) {
        pool.emplace_back([&] {
            // The shared counter hands each seed index to exactly one thread; a thread stops once
            // the counter passes the seed count.
            for (unsigned long long k; (k = next++) < seeds;) {
                const unsigned long long s = first + k;
                const auto r = vz::hardening::SoakRun(s, std::int64_t(ticks));
                totalTicks += r.ticks;
                // The lock keeps each seed's lines together when several threads finish at once.
                std::lock_guard<std::mutex> lock(printing);
                if (!r.failure.empty()) {
                    ++failures;
                    // For a failure, the message gives two commands. One writes a script of
                    // failTick ticks for this seed, and the other replays it with the same seed
                    // and frame.
                    std::printf("FAIL seed %llu after %lld ticks: %s\n"
                                "  script: vz-soak --seed %llu --ticks %lld --write-script F\n"
                                "  replay: vodevevizer-replay %s --ticks %lld --script F\n",
                                s, (long long)r.failTick, r.failure.c_str(), s,
                                (long long)r.failTick, vz::hardening::ReplayArgs(s).c_str(),
                                (long long)r.failTick);
                } else {
                    std::printf("ok   seed %llu: %lld ticks, %d games, best score %.0f%s\n", s,
                                (long long)r.ticks, r.games, r.maxScore,
                                r.exited ? ", left by the menu's Exit" : "");
                }
                std::fflush(stdout);
            }
        });
    }
    for (auto& t : pool)
        t.join();
    const double secs =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // The cost a tick is the wall time multiplied by the job count, then divided by the total
    // ticks. For example, 10 s with 4 jobs over 4e7 ticks gives 1.00 us. The max with 1 avoids
    // dividing by zero when no tick ran.
    std::printf("%lld ticks over %llu seeds in %.1f s (%.2f us a tick a job); %d passed, %d failed\n",
                (long long)totalTicks.load(), seeds, secs,
                secs * 1e6 * double(jobs) / double(std::max(1LL, totalTicks.load())),
                int(seeds) - failures.load(), failures.load());
    // The exit status is 1 if any seed broke a rule, else 0.
    return failures ? 1 : 0;
}
