// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "session/script.h"
#include "support/files.h"
#include "support/replay.h"
#include "support/trace_json.h"

namespace vz::session {
namespace {

using test::Json;
using test::TraceValue;

// Splits the replay tool's output into one string per trace line.
std::vector<std::string> Trace(const std::string& script, Options options = {})
{
    return test::Lines(test::ReplayTrace(options, script));
}

TEST(Replay, TraceFollowsTheFirstGame)
{
    Options o;
    o.ticks = 20;
    // A comment line, a tab between tick and event, and a CRLF ending are all accepted here.
    const auto lines = Trace("# two presses start the first game\n0 start\n0\tstart\r\n", o);
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(TraceValue(lines[0], "", "tick"), 0);
    EXPECT_EQ(TraceValue(lines[0], "state", "GameMode"), 2);  // before the events
    EXPECT_EQ(TraceValue(lines[0], "window", "BackColor"), Json::parse("[0, 0, 128]"));
    EXPECT_EQ(TraceValue(lines[0], "window", "Width"), 5610);
    EXPECT_EQ(TraceValue(lines[1], "state", "GameMode"), 0);
    EXPECT_EQ(TraceValue(lines[1], "window", "BackColor"), Json::parse("[0, 255, 255]"));
    // Between ticks 14 and 15 the vertical speed turns from 98 to -200, and the other checks read
    // the trace at that same tick 15.
    EXPECT_EQ(TraceValue(lines[14], "state", "SpeedY"), 98);
    EXPECT_EQ(TraceValue(lines[15], "state", "SpeedY"), -200);
    EXPECT_EQ(TraceValue(lines[15], "shpPlayer", "Top"), 9735);
    EXPECT_EQ(TraceValue(lines[15], "imgPlayer", "Picture"), "normal");
    EXPECT_EQ(TraceValue(lines[15], "state", "WidenerOffered"), false);
    EXPECT_EQ(TraceValue(lines[15], "lblScore", "Caption"), "0");
    EXPECT_EQ(TraceValue(lines[15], "cmdStart", "Visible"), false);
    EXPECT_EQ(TraceValue(lines[15], "shpBullet(6)", "Left"), -1000);
    EXPECT_EQ(TraceValue(lines[15], "state", "EnemyAlive"), Json::parse("[0, 0, 0]"));
    EXPECT_EQ(TraceValue(lines[20], "", "tick"), 20);
}

TEST(Replay, EventsAtOrPastTheLastTickAreNotDelivered)
{
    Options o;
    o.ticks = 3;
    // With three ticks the last line is tick 3, so an event at tick 3 could only act after the
    // trace ends, and it is dropped.
    const auto lines = Trace("0 start\n3 start\n", o);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(TraceValue(lines[3], "imgHowToPlay", "Visible"), true);  // the tick-3 press never came
}

TEST(Replay, ExitStopsAfterTheLineOfItsTick)
{
    Options o;
    o.ticks = 100;
    // The exit at tick 5 stops the run, so 100 ticks yield six lines, ticks 0 to 5, and the tick-9
    // press never comes.
    const auto lines = Trace("0 down 32\n5 menu-exit\n9 down 37\n", o);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(TraceValue(lines.back(), "", "tick"), 5);

    // With only the last line asked for, the exit still leaves the same final line as the full
    // trace.
    o.final = true;
    const auto last = Trace("0 down 32\n5 menu-exit\n", o);
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0], lines.back());
}

TEST(Replay, FinalPrintsOnlyTheLastLineAndSeedsChangeTheDraws)
{
    Options o;
    o.ticks = 400;
    const auto all = Trace("0 start\n0 start\n", o);
    o.final = true;
    const auto last = Trace("0 start\n0 start\n", o);
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0], all.back());

    // By then platforms have been recycled, drawing from the seeded source.
    o.ticks = 3000;
    // final is still set, so each run gives a single line and index 0 is that run's end state.
    const auto zero = Trace("0 start\n0 start\n", o);
    o.seed = 5;
    const auto other = Trace("0 start\n0 start\n", o);
    // The seed leaves the score untouched here but moves a recycled platform.
    EXPECT_EQ(TraceValue(zero[0], "state", "Score"), TraceValue(other[0], "state", "Score"));
    EXPECT_NE(TraceValue(zero[0], "shpPlatform(12)", "Left"), TraceValue(other[0], "shpPlatform(12)", "Left"));
}

TEST(Replay, FrameOptionSetsTheWindowAtLoad)
{
    Options o;
    o.ticks = 1;
    // The frame's width and left edge show on the load line through BaseWidth and BaseLeft; the
    // height is read from the window at tick 1.
    o.frameWidth = 6000;
    o.frameHeight = 9000;
    o.frameLeft = -200;
    const auto lines = Trace("", o);
    EXPECT_EQ(TraceValue(lines[0], "state", "BaseWidth"), 6000);
    EXPECT_EQ(TraceValue(lines[0], "state", "BaseLeft"), -200);
    EXPECT_EQ(TraceValue(lines[1], "window", "Height"), 9000);
}

TEST(ParseOptions, DefaultsAndLastValueWins)
{
    Options o;
    std::string error;
    ASSERT_TRUE(ParseOptions({}, o, error));
    EXPECT_EQ(o.ticks, 1000);
    EXPECT_EQ(o.seed, 0u);
    EXPECT_FALSE(o.final);
    EXPECT_EQ(o.frameWidth, 5610);
    EXPECT_EQ(o.frameHeight, 12260);
    EXPECT_EQ(o.frameLeft, 9060);
    // Each value sits at the edge of its range: the largest int32 tick count, the largest uint64
    // seed, and a frame of 1, 32767 and -32768. "--script -" names standard input.
    ASSERT_TRUE(ParseOptions({"--ticks", "5", "--ticks", "2147483647", "--seed",
                              "18446744073709551615", "--frame", "1", "32767", "-32768",
                              "--final", "--script", "-"},
                             o, error))
        << error;
    EXPECT_EQ(o.ticks, 2147483647);
    EXPECT_EQ(o.seed, 18446744073709551615u);
    EXPECT_EQ(o.frameLeft, -32768);
    EXPECT_TRUE(o.final);
    EXPECT_EQ(*o.script, "-");
}

TEST(ParseOptions, BadOptionsNameTheOption)
{
    // Each message must name the option or argument at fault. A leading plus, trailing letters, a
    // negative count and one past each maximum are all refused, as is a bare word such as a file
    // name.
    const struct {
        std::vector<std::string_view> args;
        const char* mentions;
    } cases[] = {
        {{"--tick", "5"}, "--tick"},
        {{"--ticks"}, "--ticks"},
        {{"--ticks", "-1"}, "--ticks"},
        {{"--ticks", "2147483648"}, "--ticks"},
        {{"--ticks", "12x"}, "--ticks"},
        {{"--ticks", "+5"}, "--ticks"},
        {{"--seed", "18446744073709551616"}, "--seed"},
        {{"--frame", "0", "100", "0"}, "--frame"},
        {{"--frame", "100", "-5", "0"}, "--frame"},
        {{"--frame", "100", "100", "32768"}, "--frame"},
        {{"--frame", "100", "100"}, "--frame"},
        {{"trace.txt"}, "trace.txt"},
    };
    for (const auto& c : cases) {
        Options o;
        std::string error;
        EXPECT_FALSE(ParseOptions(c.args, o, error)) << c.mentions;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

TEST(ParseScript, BadLinesNameTheFileAndLine)
{
    // Blank and comment lines still count toward the line number, ticks may not go down, and key
    // codes run from 0 to 255. The last case is built with an explicit length of 22, so the NUL
    // inside "start" stays in the text instead of ending the literal there.
    const struct {
        std::string script;
        const char* where;
    } cases[] = {
        {"0 start\nfive start\n", "s.txt:2:"},
        {"0 start\n\n# fine\n7 jump\n", "s.txt:4:"},
        {"5 start\n4 start\n", "s.txt:2:"},
        {"1 down\n", "s.txt:1:"},
        {"1 down 256\n", "s.txt:1:"},
        {"1 down -1\n", "s.txt:1:"},
        {"1 up 37 38\n", "s.txt:1:"},
        {"1 start now\n", "s.txt:1:"},
        {"2147483648 start\n", "s.txt:1:"},
        {"-3 start\n", "s.txt:1:"},
        {"3\n", "s.txt:1:"},
        {std::string("1 menu-start\n2 st\0art\n", 22), "s.txt:2:"},
    };
    for (const auto& c : cases) {
        std::vector<ScriptEvent> events;
        std::string error;
        EXPECT_FALSE(ParseScript(c.script, "s.txt", events, error)) << c.script;
        // rfind from position 0 matches only at the start, so the file and line must open the
        // message.
        EXPECT_EQ(error.rfind(c.where, 0), 0u) << error;
    }
}

TEST(ParseScript, AcceptsCommentsBlanksTabsAndEqualTicks)
{
    std::vector<ScriptEvent> events;
    std::string error;
    // This script has leading spaces before a comment, a tab-only line, tabs between fields, a CR
    // before a newline and a last line without a newline, and it must still parse.
    ASSERT_TRUE(ParseScript("  # note\n\n\t\n3\tdown\t37\r\n3 up 37\n3 menu-start\n9 menu-exit",
                            "s", events, error))
        << error;
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].input, Input::Press(37));
    EXPECT_EQ(events[1].input, Input::Release(37));
    EXPECT_EQ(events[2].input.kind, Input::Kind::MenuStart);
    EXPECT_EQ(events[3].tick, 9);
    // events still holds four entries from the call above, so this also checks that a parse
    // replaces what the vector held.
    EXPECT_TRUE(ParseScript("", "s", events, error));
    EXPECT_TRUE(events.empty());
}

struct Outcome {
    // The binary's exit code, or -1 when it did not exit normally.
    int status;
    std::string out, err;
};

Outcome RunBinary(const std::string& args, const std::string& input = "")
{
    // ctest runs tests side by side: each process needs files of its own.
    const std::string base = testing::TempDir() + "/replay-" + std::to_string(getpid());
    const std::string in = base + "-in.txt", out = base + "-out.txt", err = base + "-err.txt";
    // The temporary stream is flushed and closed at the end of this statement, before the shell
    // reads the file.
    std::ofstream(in) << input;
    // args goes into the shell command as is, so the shell splits it into words. The three
    // redirections keep stdin, stdout and stderr apart.
    const std::string cmd = std::string(VZ_REPLAY_BINARY) + " " + args + " <" + in + " >" +
                            out + " 2>" + err;
    const int raw = std::system(cmd.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, test::ReadFile(out), test::ReadFile(err)};
}

TEST(ReplayBinary, BadInputExitsTwoWithOneMessageAndNoTrace)
{
    const struct {
        std::string args, input, mentions;
    } cases[] = {
        {"--script -", "0 start\n1 fly\n", "<stdin>:2:"},
        {"--script /nonexistent/script.txt", "", "/nonexistent/script.txt"},
        {"--script /", "", "directory"},
        {"--ticks 10 --bogus", "", "--bogus"},
        {"--seed -1", "", "--seed"},
    };
    for (const auto& c : cases) {
        const Outcome r = RunBinary(c.args, c.input);
        // Every failure must exit with 2, write nothing to stdout, and print one stderr message
        // that starts with the tool's name and names the input at fault.
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_TRUE(r.out.empty()) << c.args;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
        EXPECT_EQ(r.err.rfind("vodevevizer-replay: ", 0), 0u) << r.err;
    }
}

TEST(ReplayBinary, HelpAndVersionPrintAndRunNothing)
{
    // --help wins even after other options; --version prints exactly the name and version line.
    const struct {
        std::string args, starts;
    } cases[] = {
        {"--help", "Usage: vodevevizer-replay [--ticks N]"},
        {"-h", "Usage: vodevevizer-replay [--ticks N]"},
        {"--ticks 5 --help", "Usage: vodevevizer-replay [--ticks N]"},
        {"--version", "vodevevizer-replay " VZ_VERSION "\n"},
    };
    for (const auto& c : cases) {
        const Outcome r = RunBinary(c.args);
        EXPECT_EQ(r.status, 0) << c.args;
        EXPECT_EQ(r.out.rfind(c.starts, 0), 0u) << c.args << ": " << r.out;
        // No trace line in the output means the game never ran.
        EXPECT_EQ(r.out.find("{\"tick\""), std::string::npos) << c.args << ": ran the game";
        EXPECT_EQ(r.err, "") << c.args;
    }
}

TEST(ReplayBinary, ReadsTheScriptFromStandardInput)
{
    // With --final and sixteen ticks the output is one line, and its speed shows that the script
    // read from stdin was played.
    const Outcome r = RunBinary("--ticks 16 --final --script -", "0 start\n0 start\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(TraceValue(r.out, "state", "SpeedY"), -193);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);
    EXPECT_TRUE(r.err.empty());
}

}  // namespace
}  // namespace vz::session
