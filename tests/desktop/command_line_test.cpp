// SPDX-License-Identifier: MIT
// The game's command line: GNU conventions, Qt's options passed on, and one
// clear message for anything else.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "desktop/command_line.h"

namespace vz::desktop {
namespace {

// Prepends the program name as argv[0], runs ParseCommandLine, and returns its result; the error
// text is copied out only when a pointer is given, whether or not parsing failed.
std::optional<CommandLine> Parse(std::vector<std::string> args, std::string* error = nullptr)
{
    // The name stays in toolkitArgs, so with no other arguments that list is just this one word.
    args.insert(args.begin(), "vodevevizer");
    std::string e;
    auto cl = ParseCommandLine(args, e);
    if (error)
        *error = e;
    return cl;
}

TEST(CommandLine, NoOptionsIsThePlainGame)
{
    const auto cl = Parse({});
    ASSERT_TRUE(cl);
    // With no options, every switch is off, and only the program name is left for the toolkit.
    EXPECT_FALSE(cl->record || cl->play || cl->trace || cl->help || cl->version);
    EXPECT_EQ(cl->toolkitArgs, std::vector<std::string>{"vodevevizer"});
}

TEST(CommandLine, FilesBySpaceOrEqualsAndTheLastOneWins)
{
    // The file can follow as the next word or after '='; a repeated option keeps its last value,
    // so a.rec then b.rec gives b.rec.
    const auto cl = Parse({"--record", "a.rec", "--trace=t.jsonl", "--play", "p", "--record=b.rec"});
    ASSERT_TRUE(cl);
    EXPECT_EQ(*cl->record, "b.rec");
    EXPECT_EQ(*cl->trace, "t.jsonl");
    EXPECT_EQ(*cl->play, "p");
    // The word after a file option is taken as its file even when it starts with a dash, so
    // '-odd-name' is not read as an option.
    const auto dashFile = Parse({"--record", "-odd-name"});
    ASSERT_TRUE(dashFile);
    EXPECT_EQ(*dashFile->record, "-odd-name") << "the word after the option is its file";
}

TEST(CommandLine, ASpeedForTheRecordingPlayed)
{
    // The speed defaults to 1 and accepts whole numbers, '=' forms and a leading point, as in
    // '.5'.
    EXPECT_EQ(Parse({})->speed, 1);
    EXPECT_EQ(Parse({"--play", "p", "--speed", "16"})->speed, 16);
    EXPECT_EQ(Parse({"--speed=64"})->speed, 64);
    EXPECT_EQ(Parse({"--speed", "0.25"})->speed, 0.25);
    EXPECT_EQ(Parse({"--speed", ".5"})->speed, 0.5);
    // EXPECT_EQ on doubles needs an exact match, so '0.3' must parse to the same double as the
    // literal 0.3.
    EXPECT_EQ(Parse({"--speed", "0.3"})->speed, 0.3) << "read as the double nearest, as a C++ literal is";
    EXPECT_EQ(Parse({"--play", "p", "--at", "4096"})->at, 4096);
}

TEST(CommandLine, QtOptionsPassThrough)
{
    // Qt's options keep their order behind the program name: '-platform' takes the next word, and
    // '-reverse' stands alone. '--trace t' and the trailing '--' do not reach the toolkit.
    const auto cl = Parse({"-platform", "xcb", "--trace", "t", "-reverse", "--"});
    ASSERT_TRUE(cl);
    EXPECT_EQ(cl->toolkitArgs, (std::vector<std::string>{"vodevevizer", "-platform", "xcb", "-reverse"}));
    EXPECT_TRUE(PlatformNamed(*cl));
    // Only '-platform' counts as naming a platform; '-style fusion' is passed on but does not
    // count.
    EXPECT_FALSE(PlatformNamed(*Parse({"-style", "fusion"})));
}

TEST(CommandLine, HelpAndVersion)
{
    EXPECT_TRUE(Parse({"--help"})->help);
    EXPECT_TRUE(Parse({"-h"})->help);
    EXPECT_TRUE(Parse({"--version"})->version);
}

TEST(CommandLine, AnythingElseIsRefusedWithOneLine)
{
    // Each case must fail with exactly this one-line message. A missing value and a bad value
    // differ only by the ", not '...'" tail, which quotes the word given. Speeds are plain
    // decimals from 0.25 to 64, so '+4', '4e0' and '1.' are refused. '--at' is refused without
    // '--play', and a bare word is refused even after '--'.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--recrod", "x"}, "unrecognized option '--recrod'"},
        {{"-x"}, "unrecognized option '-x'"},
        {{"--record"}, "option '--record' requires a file name"},
        {{"--play="}, "option '--play' requires a file name"},
        {{"--trace", ""}, "option '--trace' requires a file name"},
        {{"--speed"}, "option '--speed' requires a number from 0.25 to 64"},
        {{"--speed", "0"}, "option '--speed' requires a number from 0.25 to 64, not '0'"},
        {{"--speed", "0.2"}, "option '--speed' requires a number from 0.25 to 64, not '0.2'"},
        {{"--speed=65"}, "option '--speed' requires a number from 0.25 to 64, not '65'"},
        {{"--speed", "4x"}, "option '--speed' requires a number from 0.25 to 64, not '4x'"},
        {{"--speed", "1/4"}, "option '--speed' requires a number from 0.25 to 64, not '1/4'"},
        {{"--speed", "nan"}, "option '--speed' requires a number from 0.25 to 64, not 'nan'"},
        {{"--speed", "1."}, "option '--speed' requires a number from 0.25 to 64, not '1.'"},
        {{"--speed", "+4"}, "option '--speed' requires a number from 0.25 to 64, not '+4'"},
        {{"--speed", "4e0"}, "option '--speed' requires a number from 0.25 to 64, not '4e0'"},
        {{"--play", "p", "--at", "-1"}, "option '--at' requires a tick, a whole number from 0 on, not '-1'"},
        {{"--play", "p", "--at", "1e3"}, "option '--at' requires a tick, a whole number from 0 on, not '1e3'"},
        {{"--at", "10"}, "option '--at' needs a recording to open (--play FILE)"},
        {{"game.rec"}, "unexpected argument 'game.rec'"},
        {{"--", "game.rec"}, "unexpected argument 'game.rec'"},
        {{"-platform"}, "option '-platform' requires a value"},
        {{"--help=yes"}, "unrecognized option '--help=yes'"},
    };
    for (const auto& c : cases) {
        std::string error;
        // The first argument is printed so that a failing case can be told apart from the others.
        EXPECT_FALSE(Parse(c.args, &error)) << c.args[0];
        EXPECT_EQ(error, c.message);
    }
}

// A file the game writes is never one it already reads or writes: a name
// twice, or two names of one file.
TEST(CommandLine, RefusesToWriteOverItsOwnFiles)
{
    const std::string dir = ::testing::TempDir();
    const std::string a = dir + "clash-a.rec", b = dir + "clash-b.rec";
    std::ofstream(a) << "x\n";
    std::ofstream(b) << "x\n";
    const std::string linkToA = dir + "clash-link.rec";
    // create_symlink throws if the path already exists, so a link left by an earlier run is
    // removed first.
    std::filesystem::remove(linkToA);
    std::filesystem::create_symlink(a, linkToA);
    const struct {
        std::vector<std::string> args;
        std::optional<std::string> refusal;
    } cases[] = {
        {{"--play", a, "--record", b, "--trace", dir + "clash-c.jsonl"}, std::nullopt},
        {{"--play", a, "--record", a}, "--record would overwrite the recording that --play plays"},
        {{"--play", a, "--record", linkToA}, "--record would overwrite the recording that --play plays"},
        {{"--record", b, "--trace", b}, "--trace and --record name the same file"},
        {{"--play", a, "--trace", a}, "--trace would overwrite the recording that --play plays"},
        {{"--record", "new.rec"}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto cl = Parse(c.args);
        ASSERT_TRUE(cl);
        EXPECT_EQ(FileClash(*cl), c.refusal) << ::testing::PrintToString(c.args);
    }
}

TEST(CommandLine, AWaylandSessionGoesThroughXWaylandUnlessThePlayerSaysOtherwise)
{
    const CommandLine plain = *Parse({});
    const CommandLine named = *Parse({"-platform", "wayland"});
    const struct {
        const CommandLine* cl;
        const char *waylandDisplay, *session, *qpa;
        const char* platform;
    } cases[] = {
        {&plain, "wayland-0", "wayland", nullptr, "xcb;wayland"},
        {&plain, "wayland-0", nullptr, nullptr, "xcb;wayland"},
        {&plain, nullptr, "wayland", "", "xcb;wayland"},
        {&plain, nullptr, "x11", nullptr, nullptr},
        {&plain, "", "tty", nullptr, nullptr},
        {&plain, "wayland-0", "wayland", "wayland", nullptr},
        {&named, "wayland-0", "wayland", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const char* got = PreferredPlatform(*c.cl, c.waylandDisplay, c.session, c.qpa);
        // A null value prints as '-' so that the case can be read in a failure.
        EXPECT_STREQ(got, c.platform) << (c.waylandDisplay ? c.waylandDisplay : "-") << " "
                                      << (c.session ? c.session : "-") << " " << (c.qpa ? c.qpa : "-");
    }
}

}  // namespace
}  // namespace vz::desktop
