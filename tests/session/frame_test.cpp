// SPDX-License-Identifier: MIT
// The frame the world lives in: exact, or on whole pixels as a real
// window's is, and changed from outside by frame inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "core/headless_frame.h"
#include "session/options.h"
#include "session/script.h"
#include "support/replay.h"
#include "support/trace_json.h"

namespace vz::session {
namespace {

// With pixel 0 the width and left edge are kept as given; otherwise each is rounded to a whole
// number of pixels of that many twips, ties to even, and multiplied back. For example, 5617 at 15
// is 374.47 pixels, so 374, stored as 5610. The rows also expect a width of at least one pixel, a
// NaN width taken as one pixel, and pixel counts held between -32768 and 32767.
TEST(PixelFrame, StoresWhatARealWindowWouldTake)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        int pixel;
        float width, left;
        float storedWidth, storedLeft;
    } cases[] = {
        {0, 5617.25f, -7.5f, 5617.25f, -7.5f},   // exact
        {15, 5610, 9060, 5610, 9060},
        {15, 5617, 9052, 5610, 9045},            // nearest pixel
        {15, 5617.5f, 9067.5f, 5610, 9060},      // halves to even: 374.5 -> 374, 604.5 -> 604
        {15, 5632.5f, 9082.5f, 5640, 9090},      // 375.5 -> 376, 605.5 -> 606
        {15, 0, -7, 15, 0},                      // at least a pixel wide
        {15, 1e9f, -1e9f, 32767 * 15, -32768 * 15},
        {15, nan, 0, 15, 0},
        {17, 5610, -9060, 5610, -9061},          // 330 and -532.94 pixels
    };
    for (const auto& c : cases) {
        // A fresh frame for each row keeps one row's stored values from reaching the next; the
        // second argument is the height every row expects back unchanged.
        HeadlessFrame f(5610, 12260, 9060, c.pixel);
        f.SetWidth(c.width);
        f.SetLeft(c.left);
        EXPECT_EQ(f.Width(), c.storedWidth) << c.pixel << " " << c.width;
        EXPECT_EQ(f.Left(), c.storedLeft) << c.pixel << " " << c.left;
        EXPECT_EQ(f.Height(), 12260) << "the height is never written";
    }
}

// The state after the whole script, as the replay tool's last line.
std::string FinalLine(const std::string& script, Options options)
{
    // options is taken by value, so switching on last-line-only output here leaves the caller's
    // options as they were.
    options.final = true;
    return test::ReplayTrace(options, script);
}

using test::Json;
using test::TraceValue;

TEST(PixelFrame, TheReplayToolKeepsTheGrowingWindowOnWholePixels)
{
    // A climb: the window widens by a twip every 50 points.
    const std::string climb = "0 start\n0 start\n1 down 37\n";
    // Both runs share the script and the tick count, so the 15-twip pixel is the only thing that
    // can make their final windows differ.
    Options exact, pixels;
    exact.ticks = pixels.ticks = 300;
    pixels.pixel = 15;
    const std::string e = FinalLine(climb, exact), p = FinalLine(climb, pixels);
    EXPECT_NE(test::ParseTraceLine(e)["window"], test::ParseTraceLine(p)["window"]);
    // Score 12033: 5610 + 240.66 is 390.04 pixels, 9060 - 120.33 is 595.98.
    EXPECT_EQ(test::ParseTraceLine(p)["window"]["Left"], 8940);
    // 390 whole pixels of 15 twips give 5850; 596 give the left edge of 8940 above.
    EXPECT_EQ(test::ParseTraceLine(p)["window"]["Width"], 5850);
    EXPECT_EQ(test::ParseTraceLine(p)["window"]["Height"], 12260);
}

TEST(FrameInput, TheDesktopChangesTheFrameTheRulesRead)
{
    // A shorter window: the floor line rises and the falling player is
    // out of the game sooner.
    const std::string fall = "0 start\n0 start\n1 down 39\n";
    Options o;
    o.ticks = 20;
    // At the full 12260 height, twenty ticks are too few for the player to drop out, so the start
    // button is still hidden.
    EXPECT_EQ(TraceValue(FinalLine(fall, o), "cmdStart", "Visible"), false);
    // The frame arrives at tick 2, after the key press of tick 1. Its 8000 height stays, while its
    // 4000 width and 100 left edge give way to the rules' 5610 and 9060.
    const std::string line = FinalLine(fall + "2 frame 4000 8000 100\n", o);
    EXPECT_EQ(TraceValue(line, "cmdStart", "Visible"), true);
    // Width and Left are the rules' again from the next tick on.
    EXPECT_EQ(test::ParseTraceLine(line)["window"],
              Json::parse(R"({"Left": 9060, "Width": 5610, "Height": 8000, "BackColor": [0, 255, 255]})"));
}

TEST(FrameInput, BadFramesAndPixelsAreTurnedAway)
{
    const struct {
        const char* script;
        const char* error;
    } scripts[] = {
        {"3 frame 1 2", "s:1: frame needs W H L"},
        {"3 frame 0 5 5", "s:1: expected a width from 1 to 32767, got '0'"},
        {"3 frame 5 32768 5", "s:1: expected a height from 1 to 32767, got '32768'"},
        {"3 frame 5 5 -32769", "s:1: expected a left edge from -32768 to 32767, got '-32769'"},
        {"3 frame 5 5 5.5", "s:1: expected a left edge from -32768 to 32767, got '5.5'"},
        {"3 frame 5 5 5 6", "s:1: unexpected '6' after frame"},
    };
    for (const auto& c : scripts) {
        std::vector<ScriptEvent> events;
        std::string error;
        // The name "s" opens each message as "s:1:". A frame needs exactly three whole numbers,
        // and a decimal such as 5.5 is refused rather than rounded.
        EXPECT_FALSE(ParseScript(c.script, "s", events, error)) << c.script;
        EXPECT_EQ(error, c.error);
    }
    const struct {
        std::vector<std::string_view> args;
        const char* error;
    } options[] = {
        {{"--pixel"}, "--pixel: missing argument"},
        {{"--pixel", "0"}, "--pixel: expected twips a pixel from 1 to 32767, got '0'"},
        {{"--pixel", "15.0"}, "--pixel: expected twips a pixel from 1 to 32767, got '15.0'"},
    };
    for (const auto& c : options) {
        Options o;
        std::string error;
        EXPECT_FALSE(ParseOptions(c.args, o, error));
        EXPECT_EQ(error, c.error);
    }
    Options o;
    std::string error;
    // Both ends of the 1 to 32767 range are accepted, and a repeated --pixel replaces the earlier
    // value.
    ASSERT_TRUE(ParseOptions({"--pixel", "1", "--pixel", "32767"}, o, error)) << error;
    EXPECT_EQ(o.pixel, 32767) << "the last one counts";
}

TEST(FrameInput, ScriptLinesReadBackAsTheSameInput)
{
    const Input inputs[] = {Input::Press(37), Input::Release(255), {Input::Kind::Start},
                            {Input::Kind::MenuStart}, {Input::Kind::MenuExit},
                            Input::Reframe({5520, 12300, -6840})};
    std::string script;
    for (const Input& in : inputs)
        script += ScriptLine(7, in);
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(ParseScript(script, "s", events, error)) << error;
    ASSERT_EQ(events.size(), std::size(inputs));
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].input, inputs[i]) << ScriptLine(7, inputs[i]);
        EXPECT_EQ(events[i].tick, 7);
    }
}

}  // namespace
}  // namespace vz::session
