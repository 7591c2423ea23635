// SPDX-License-Identifier: MIT
// What the page keeps of a trace: the whole of it gives back every byte,
// the last lines stay few however long the game, and the digest is the
// whole trace's.
#include "embed/trace_keeper.h"

#include <gtest/gtest.h>

#include <string>

#include "session/options.h"
#include "session/script.h"
#include "session/session.h"
#include "support/files.h"

namespace vz::embed {
namespace {

std::uint64_t Fnv(std::string_view text)
{
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ull;
    }
    return h;
}

// A golden game's trace, written line by line as a session writes it.
std::string GoldenTrace(const char* name, session::LineSink& also)
{
    std::string script = test::ReadFile(std::string(VZ_SOURCE_DIR) + "/tests/golden/" + name + ".script");
    std::vector<session::ScriptEvent> events;
    std::string error;
    EXPECT_TRUE(session::ParseScript(script, name, events, error)) << error;
    session::Options options;
    const std::vector<std::string> args = session::ReplayArguments(script);
    EXPECT_TRUE(session::ParseOptions({args.begin(), args.end()}, options, error)) << error;
    struct Both final : session::LineSink {
        session::StringSink text;
        session::LineSink* other = nullptr;
        void Write(std::string_view lines) override
        {
            text.Write(lines);
            other->Write(lines);
        }
    } both;
    both.other = &also;
    session::Replay(options, std::move(events), both);
    return both.text.text;
}

TEST(TraceKeeper, TheWholeTraceComesBackByteForByteAndSmaller)
{
    for (const char* name : {"climb-and-kills", "items-and-combat"}) {
        TraceKeeper all(TraceKeeper::Keep::All);
        const std::string trace = GoldenTrace(name, all);
        ASSERT_GT(trace.size(), 0u);
        EXPECT_TRUE(all.Text() == trace) << name;
        EXPECT_LT(all.Bytes() * 5, trace.size()) << name << ": kept in " << all.Bytes() << " bytes";
        EXPECT_EQ(all.Digest(), Fnv(trace)) << name;
    }
}

TEST(TraceKeeper, TheLastLinesStayFewAndTheDigestIsTheWholes)
{
    TraceKeeper last(TraceKeeper::Keep::Last, 10);
    const std::string trace = GoldenTrace("climb-and-kills", last);
    std::size_t lines = 0, from = trace.size();
    for (std::size_t i = trace.size() - 1; i-- > 0;) {
        if (trace[i] == '\n' && ++lines == 10) {
            from = i + 1;
            break;
        }
    }
    EXPECT_EQ(last.Text(), trace.substr(from));
    EXPECT_EQ(last.Lines(), std::uint64_t(std::count(trace.begin(), trace.end(), '\n')));
    EXPECT_EQ(last.Digest(), Fnv(trace));
    EXPECT_LT(last.Bytes(), 20 * 8192u);
}

// Lines whose fields do not line up with the line before (a caption with a
// comma, say) are kept whole.
TEST(TraceKeeper, LinesOfOtherShapesAreKeptWhole)
{
    TraceKeeper all(TraceKeeper::Keep::All);
    const std::string text = "a,b,c\na,x,c\na,b\n,\n\nq,b,c,d\nq,b,c,e\n";
    all.Write(text.substr(0, 12));
    all.Write(text.substr(12));
    EXPECT_EQ(all.Text(), text);
    EXPECT_EQ(all.Lines(), 7u);
}

}  // namespace
}  // namespace vz::embed
