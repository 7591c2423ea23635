// SPDX-License-Identifier: MIT
// The same script gives the same trace, byte for byte: run after run, in
// the tool and in-process, whole or cut short. The comparison across Debug,
// Release and sanitizer builds is in scripts/test.sh, on a longer script.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "autoplay.h"
#include "soak.h"
#include "subprocess.h"
#include "support/replay.h"

namespace vz::hardening {
namespace {

constexpr std::uint64_t kSeed = 5;  // the default frame
constexpr int kTicks = 5000;

std::vector<std::string> Split(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t pos = 0, eol;
    while ((eol = text.find('\n', pos)) != std::string::npos) {
        lines.push_back(text.substr(pos, eol - pos + 1));
        pos = eol + 1;
    }
    return lines;
}

std::vector<std::string> Args(const std::string& extra)
{
    std::vector<std::string> args;
    std::string word;
    for (char c : ReplayArgs(kSeed) + " " + extra + " ") {
        if (c != ' ')
            word += c;
        else if (!word.empty())
            args.push_back(std::move(word)), word.clear();
    }
    return args;
}

class Determinism : public testing::Test {
protected:
    // A played script; what the play does under the rules of the day is not
    // this test's business, only that it repeats.
    void SetUp() override
    {
        script_ = PlayedScript(kSeed, kTicks);
        path_ = dir_.Write("played.script", script_);
    }

    std::string Replay(const std::string& extra)
    {
        const Outcome o = RunProgram(VZ_REPLAY_BINARY, Args(extra + " --script " + path_));
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(o.err, "");
        return o.out;
    }

    TempDir dir_;
    std::string script_, path_;
};

TEST_F(Determinism, SameScriptSameTraceInEveryRun)
{
    const std::string first = Replay("--ticks " + std::to_string(kTicks));
    ASSERT_EQ(Split(first).size(), std::size_t(kTicks) + 1);
    EXPECT_TRUE(first == Replay("--ticks " + std::to_string(kTicks))) << "second run differs";

    // In-process, on the same parsed script.
    std::vector<std::string> argStore = Args("--ticks " + std::to_string(kTicks));
    const std::string inProcess = test::ReplayTrace(test::ReplayOptions(argStore), script_);
    EXPECT_TRUE(first == inProcess) << "in-process trace differs";
}

// A shorter run is a prefix of a longer one, and --final prints exactly the
// line the full trace ends with.
TEST_F(Determinism, ShortAndFinalRunsAgreeWithTheFullTrace)
{
    const std::vector<std::string> full = Split(Replay("--ticks " + std::to_string(kTicks)));
    ASSERT_EQ(full.size(), std::size_t(kTicks) + 1);
    for (int n : {0, 1, 61, 2345, kTicks}) {
        SCOPED_TRACE(n);
        const std::vector<std::string> part = Split(Replay("--ticks " + std::to_string(n)));
        ASSERT_EQ(part.size(), std::size_t(n) + 1);
        EXPECT_TRUE(std::equal(part.begin(), part.end(), full.begin())) << "not a prefix";
        EXPECT_EQ(Replay("--final --ticks " + std::to_string(n)), full[n]);
    }
}

// The seed reaches the world: another seed plays another game.
TEST_F(Determinism, TheSeedIsUsed)
{
    const std::string a = Replay("--final --ticks " + std::to_string(kTicks));
    const std::string b = Replay("--final --ticks " + std::to_string(kTicks) + " --seed 6");
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace vz::hardening
