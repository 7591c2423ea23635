// SPDX-License-Identifier: MIT
// The golden recordings: short games in the recording format, each with its
// trace (gzipped) and the trace's SHA-256 beside it. Any change to the rules
// or to the order of the phases changes some trace, and the test names the
// first tick and value that differ; when a change is meant to,
// scripts/golden-update.sh writes the new traces and digests.
//
//   behind-the-title   play behind the title sheet, pauses, a spring, a
//                      fragile stretch, a fall out and a new game; exact
//   climb-and-kills    springs, drifting and fragile platforms, enemies
//                      shot, bullets turned back, a kill by the shot, a new
//                      game, balloon and widener, a kill by an enemy that
//                      its platform's scroll left behind; --pixel 15
//   exact-frames       a climb, the shot knocked out, a kill by the
//                      missile, a new game, two frame events; exact, on a
//                      frame of its own
//   items-and-combat   ring and notice, balloon, widener, a stomp, enemies
//                      shot, the missile knocked out, the mirror, pauses, a
//                      fall out, a kill by the shot; --pixel 15
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "session/script.h"
#include "support/files.h"
#include "support/replay.h"
#include "support/sha256.h"
#include "support/trace_diff.h"

namespace vz::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Recordings()
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(VZ_GOLDEN_DIR))
        if (entry.path().extension() == ".script")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A gzipped file's text; empty if it cannot be read.
std::string ReadGzip(const fs::path& path)
{
    std::string text;
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f)
        return text;
    char buf[1 << 16];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0)
        text.append(buf, std::size_t(n));
    gzclose(f);
    return text;
}

std::string Digest(const std::string& text)
{
    Sha256 sha;
    sha.Add(text);
    return sha.Hex();
}

class Golden : public testing::TestWithParam<std::string> {};

TEST_P(Golden, TraceIsTheCommittedOne)
{
    const fs::path dir = VZ_GOLDEN_DIR;
    const std::string script = ReadFile(dir / (GetParam() + ".script"));
    const std::vector<std::string> args = session::ReplayArguments(script);
    ASSERT_NE(std::find(args.begin(), args.end(), "--ticks"), args.end())
        << "no '# ended after N ticks' line";
    ASSERT_GT(args.size(), 2u) << "no '# replay with:' line";
    std::string committed = ReadFile(dir / (GetParam() + ".sha256"));
    committed = committed.substr(0, committed.find_first_of(" \n"));
    const std::string expected = ReadGzip(dir / (GetParam() + ".trace.gz"));
    ASSERT_EQ(Digest(expected), committed) << GetParam() << ".trace.gz is not the trace of its digest";

    const std::string trace = ReplayRecording(script);
    EXPECT_EQ(FirstDifference(expected, trace), "") << "the trace of " << GetParam() << ".script changed";
    EXPECT_EQ(Digest(trace), committed);
}

INSTANTIATE_TEST_SUITE_P(Recordings, Golden, testing::ValuesIn(Recordings()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(GoldenRecordings, EachHasItsTraceAndDigest)
{
    const std::vector<std::string> names = Recordings();
    EXPECT_FALSE(names.empty());
    for (const std::string& name : names)
        for (const char* kind : {".sha256", ".trace.gz"})
            EXPECT_TRUE(fs::exists(fs::path(VZ_GOLDEN_DIR) / (name + kind))) << name << kind;
}

// A trace that parts from the committed one is named by its first tick and
// value, however it parts.
TEST(TraceDifference, NamesTheFirstTickAndValue)
{
    const std::string a = "{\"tick\": 0, \"state\": {\"SpeedY\": 0}, \"objects\": {\"imgEnemy(1)\": {\"Left\": 8154.4004}}}\n";
    const std::string b = "{\"tick\": 1, \"state\": {\"SpeedY\": 0, \"Arr\": [1, 2]}}\n";
    const struct {
        const char* what;
        std::string expected, actual, says;
    } cases[] = {
        {"the same", a + b, a + b, ""},
        {"a value",
         a + b,
         a + "{\"tick\": 1, \"state\": {\"SpeedY\": -5, \"Arr\": [1, 2]}}\n",
         "tick 1: state.SpeedY is -5, was 0"},
        {"a single-precision value",
         a,
         "{\"tick\": 0, \"state\": {\"SpeedY\": 0}, \"objects\": {\"imgEnemy(1)\": {\"Left\": 8154.4}}}\n",
         "tick 0: objects.imgEnemy(1).Left is 8154.4, was 8154.4004"},
        {"an array entry",
         a + b,
         a + "{\"tick\": 1, \"state\": {\"SpeedY\": 0, \"Arr\": [1, 3]}}\n",
         "tick 1: state.Arr[1] is 3, was 2"},
        {"a member gone", b, "{\"tick\": 1, \"state\": {\"SpeedY\": 0}}\n", "tick 1: state.Arr is missing"},
        {"fewer lines", a + b, a, "1 lines where 2 were expected"},
        {"the same values written differently", b,
         "{\"tick\": 1, \"state\": {\"SpeedY\": 0, \"Arr\": [1,2]}}\n",
         "tick 1: the same values, written differently"},
        {"not JSON", a, "{tick\n", "line 1: not a JSON line"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FirstDifference(c.expected, c.actual), c.says) << c.what;
}

TEST(Sha256, KnownDigests)
{
    const struct {
        std::string in;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) {
        Sha256 whole;
        whole.Add(c.in);
        EXPECT_EQ(whole.Hex(), c.digest) << c.in.size() << " bytes";
        Sha256 pieces;  // fed in uneven pieces
        for (std::size_t i = 0; i < c.in.size(); i += 37)
            pieces.Add(std::string_view(c.in).substr(i, 37));
        EXPECT_EQ(pieces.Hex(), c.digest) << c.in.size() << " bytes in pieces";
    }
}

}  // namespace
}  // namespace vz::test
