// The trace holds every GameState field: a field added to the struct but
// not to the trace fails here.
#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "support/game.h"
#include "tools/replay/trace.h"

namespace vz::replay {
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

// The names of the members of the object named `scope` in a trace line,
// at its own level only. The state holds numbers, arrays and true/false,
// never a string, so every quote at that level starts a name.
std::vector<std::string> MemberNames(const std::string& line, const std::string& scope)
{
    std::vector<std::string> names;
    const std::size_t at = line.find("\"" + scope + "\": {");
    if (at == std::string::npos)
        return names;
    int depth = 0;
    for (std::size_t i = line.find('{', at) + 1; i < line.size() && depth >= 0; ++i) {
        const char c = line[i];
        if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (c == '"' && depth == 0) {
            const std::size_t end = line.find('"', i + 1);
            names.push_back(line.substr(i + 1, end - i - 1));
            i = end;
        }
    }
    return names;
}

TEST(Trace, ItsStateHoldsEveryGameStateFieldOnce)
{
    test::Game game;
    std::string line;
    AppendTraceLine(line, 0, 0, game.w);
    const std::vector<std::string> names = MemberNames(line, "state");
    EXPECT_EQ(names.size(), MemberCount<GameState>());
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size())
        << "a field written twice";
    EXPECT_EQ(names.front(), "SpeedY");
    EXPECT_EQ(names.back(), "EnemyAlive");
}

}  // namespace
}  // namespace vz::replay
