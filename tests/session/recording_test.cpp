// SPDX-License-Identifier: MIT
// Reading a recording to play back where the game itself runs: its events,
// and the frame and density its header names; refused, with the reason,
// when it cannot be played there.
#include <gtest/gtest.h>

#include <string>

#include "session/recording.h"

namespace vz::session {
namespace {

TEST(Recording, TakesTheEventsAndTheFrameAndDensityOfTheHeader)
{
    Recording p;
    std::string error;
    ASSERT_TRUE(ParseRecording("# replay with: --frame 5610 12260 9060 --pixel 15\n17 start\n30 down 37\n"
                              "# ended after 40 ticks\n",
                              "game.rec", p, error))
        << error;
    ASSERT_EQ(p.events.size(), 2u);
    EXPECT_EQ(p.events[1].tick, 30);
    EXPECT_EQ(p.frame, (FrameGeometry{5610, 12260, 9060}));
    EXPECT_EQ(p.twipsPerPixel, 15);

    Recording plain;
    ASSERT_TRUE(ParseRecording("17 start\n", "plain.script", plain, error)) << error;
    EXPECT_EQ(plain.twipsPerPixel, 0);  // no density: exact geometry
}

// A recording from a newer version plays where every line is one this
// version knows, and says which version made it.
TEST(Recording, SaysTheVersionThatMadeIt)
{
    const struct {
        const char* first;
        const char* version;
        bool newer;
    } cases[] = {
        {"# vodevevizer 2.0.0 recording", "2.0.0", true},
        {"# vodevevizer 1.0.10 recording", "1.0.10", true},
        {"# vodevevizer " VZ_VERSION " recording", VZ_VERSION, false},
        {"# vodevevizer 0.9 recording", "0.9", false},
        {"# a note", "", false},
    };
    for (const auto& c : cases) {
        Recording p;
        std::string error;
        ASSERT_TRUE(ParseRecording(std::string(c.first) + "\n0 start\n", "r.rec", p, error)) << error;
        EXPECT_EQ(p.version, c.version) << c.first;
        EXPECT_EQ(p.newer, c.newer) << c.first;
    }
    EXPECT_TRUE(NewerVersion("1.10.0", "1.9.9"));
    EXPECT_FALSE(NewerVersion("1.0", "1.0.0"));
}

TEST(Recording, RefusesWhatTheGameCannotPlayAndSaysWhy)
{
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"12 jump 3\n", "bad.rec:1:"},
        {"# replay with: --frame 5610 0 9060\n", "bad.rec: its replay options: "},
        {"# replay with: --seed 4\n12 start\n",
         "bad.rec: recorded with --seed 4, which only the replay tool can play"},
        {"", "bad.rec: the file is empty"},
        {" \n\n", "bad.rec: the file is empty"},
        {"# vodevevizer 2.0.0 recording\n3 jump 39\n",
         "(the recording was made by vodevevizer 2.0.0; this is " VZ_VERSION ")"},
    };
    for (const auto& c : cases) {
        Recording p;
        std::string error;
        EXPECT_FALSE(ParseRecording(c.text, "bad.rec", p, error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " gave: " << error;
        EXPECT_TRUE(p.events.empty()) << c.text;
    }
}

}  // namespace
}  // namespace vz::session
