// SPDX-License-Identifier: MIT
// The trace holds every GameState field: a field added to the struct but
// not to the trace fails here.
#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "support/game.h"
#include "support/trace_json.h"
#include "session/trace.h"

namespace vz::session {
namespace {

// How many members an aggregate has: the most initializers it takes, each
// of which may become any one member.
struct AnyMember {
    template <class T>
    constexpr operator T() const;
};

template <class T, class... Members>
constexpr std::size_t MemberCount()
{
    if constexpr (requires { T{Members{}..., AnyMember{}}; })
        return MemberCount<T, Members..., AnyMember>();
    else
        return sizeof...(Members);
}

TEST(Trace, ItsStateHoldsEveryGameStateFieldOnce)
{
    test::Game game;
    std::string line;
    AppendTraceLine(line, 0, 0, game.w);
    const std::vector<std::string> names = test::MemberNames(line, "state");
    EXPECT_EQ(names.size(), MemberCount<GameState>());
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size())
        << "a field written twice";
    EXPECT_EQ(names.front(), "SpeedY");
    EXPECT_EQ(names.back(), "EnemyAlive");
}

}  // namespace
}  // namespace vz::session
