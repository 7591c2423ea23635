// SPDX-License-Identifier: MIT
#include "host/key_filter.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace vz::host {
namespace {

// Runs a script of desktop key events through the filter and returns what
// reaches the game. Script words: P37@10 (press key 37 at time 10), R37@10
// (release), T (a tick: held-back releases go through), A (focus lost).
// Output words: D37 (KeyDown 37), U37 (KeyUp 37).
std::string Feed(const std::string& script)
{
    std::string out;
    KeyFilter f([&](int code, bool down) {
        if (!out.empty())
            out += ' ';
        out += (down ? 'D' : 'U') + std::to_string(code);
    });
    std::istringstream in(script);
    std::string word;
    while (in >> word) {
        if (word == "T") {
            f.Flush();
            continue;
        }
        if (word == "A") {
            f.ReleaseAll();
            continue;
        }
        const auto at = word.find('@');
        const int code = std::stoi(word.substr(1, at - 1));
        const auto time = std::stoull(word.substr(at + 1));
        if (word[0] == 'P')
            f.Press(code, time);
        else
            f.Release(code, time);
    }
    return out;
}

struct Case {
    const char* what;
    const char* script;
    const char* game;
};

const Case kCases[] = {
    {"a tap", "P37@10 R37@50 T", "D37 U37"},
    {"a release waits for the next tick", "P37@10 R37@50", "D37"},
    {"auto-repeat pairs are one long hold", "P37@10 R37@40 P37@40 R37@70 P37@70 T", "D37 D37 D37"},
    {"letting go after auto-repeat", "P39@10 R39@40 P39@40 R39@90 T", "D39 D39 U39"},
    {"a quick real re-press keeps its release", "P37@10 R37@40 P37@41 T", "D37 U37 D37"},
    {"another key's press does not cancel a release", "P37@10 P39@10 R37@40 P39@40 T",
     "D37 D39 D39 U37"},
    {"held-back releases pass in the order they came", "P39@1 P37@1 R39@5 R37@6 T", "D39 D37 U39 U37"},
    {"every repeat of Space is a press", "P32@5 R32@30 P32@30 R32@60 P32@60", "D32 D32 D32"},
    {"two releases in a row both count", "P38@1 R38@5 R38@9 T", "D38 U38 U38"},
    {"keys the game ignores", "P65@1 R65@2 T", ""},
    {"focus lost with keys held", "P37@1 P38@2 A", "D37 D38 U37 U38"},
    {"focus lost with a release held back", "P37@1 R37@5 A", "D37 U37"},
    {"nothing held, focus lost", "A", ""},
    {"a tick with nothing held back", "P37@1 T T", "D37"},
};

TEST(KeyFilter, TurnsDesktopKeyEventsIntoGamePresses)
{
    for (const Case& c : kCases)
        EXPECT_EQ(Feed(c.script), c.game) << c.what << ": " << c.script;
}

}  // namespace
}  // namespace vz::host
