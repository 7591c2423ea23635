// The golden recordings: short games in the recording format, each with the
// SHA-256 of its trace beside it. Any change to the rules or to the order of
// the phases changes some trace; when a change is meant to,
// scripts/golden-update.sh writes the new digests.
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

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/sha256.h"
#include "tools/replay/recording.h"
#include "tools/replay/run.h"
#include "tools/replay/script.h"

namespace vz::test {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::vector<std::string> Recordings()
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(VZ_GOLDEN_DIR))
        if (entry.path().extension() == ".script")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Whether the recording's options say how many ticks to run.
bool SaysHowLong(const std::vector<std::string>& args)
{
    return std::find(args.begin(), args.end(), "--ticks") != args.end();
}

// The SHA-256 of the trace the replay tool writes for a recording: the
// options of its header, as many ticks as it ran.
std::string TraceDigest(const std::string& name, const std::string& script)
{
    const std::vector<std::string> words = replay::ReplayArguments(script);
    const std::vector<std::string_view> args(words.begin(), words.end());
    replay::Options options;
    std::vector<replay::ScriptEvent> events;
    std::string error;
    EXPECT_TRUE(replay::ParseOptions(args, options, error)) << error;
    EXPECT_GT(options.ticks, 0) << "a recording of a game that ran";
    EXPECT_TRUE(replay::ParseScript(script, name, events, error)) << error;

    std::FILE* out = std::tmpfile();
    EXPECT_NE(out, nullptr);
    if (!out)
        return "";
    EXPECT_EQ(replay::Run(options, events, out), 0);
    std::rewind(out);
    Sha256 sha;
    char buf[1 << 16];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, out)) > 0)
        sha.Add(std::string_view(buf, n));
    std::fclose(out);
    return sha.Hex();
}

class Golden : public testing::TestWithParam<std::string> {};

TEST_P(Golden, TraceHasTheCommittedDigest)
{
    const fs::path dir = VZ_GOLDEN_DIR;
    const std::string script = Slurp(dir / (GetParam() + ".script"));
    const std::vector<std::string> args = replay::ReplayArguments(script);
    ASSERT_TRUE(SaysHowLong(args)) << "no '# ended after N ticks' line";
    ASSERT_GT(args.size(), 2u) << "no '# replay with:' line";
    std::string committed = Slurp(dir / (GetParam() + ".sha256"));
    committed = committed.substr(0, committed.find_first_of(" \n"));
    EXPECT_EQ(TraceDigest(GetParam(), script), committed)
        << "the trace of " << GetParam() << ".script changed";
}

INSTANTIATE_TEST_SUITE_P(Recordings, Golden, testing::ValuesIn(Recordings()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(GoldenRecordings, EachHasADigest)
{
    const std::vector<std::string> names = Recordings();
    EXPECT_FALSE(names.empty());
    for (const std::string& name : names)
        EXPECT_TRUE(fs::exists(fs::path(VZ_GOLDEN_DIR) / (name + ".sha256"))) << name;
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
