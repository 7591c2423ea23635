// SPDX-License-Identifier: MIT
// The replay tool fed what no one should feed it. Every bad input is turned
// away before any tick runs: exit status 2, nothing on standard output, and
// on standard error one line naming the file and line (or the option)
// followed by the usage line. Nothing crashes or hangs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "subprocess.h"
#include "support/files.h"
#include "support/trace_json.h"

namespace vz::hardening {
namespace {

// Path of the replay binary, supplied by the build; each case runs it as its own process.
const std::string kTool = VZ_REPLAY_BINARY;

// Bytes of every value, NULs and newlines included, always the same.
std::string Garbage(std::size_t n, std::uint64_t seed, bool withNul = true)
{
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        char c = char(seed >> 56);
        if (!withNul && (c == '\0' || c == '\n'))
            c = char(0xff);
        s += c;
    }
    return s;
}

// Builds two million good lines, 20 MB, ahead of one bad one, to show that the line number in the
// message stays exact that far in.
std::string Repeat(const std::string& line, int times)
{
    std::string s;
    for (int i = 0; i < times; ++i)
        s += line;
    return s;
}

using test::Lines;

// One invocation and the message it must draw; stdinFrom stays null unless standard input has to
// be an endless device.
struct Case {
    const char* name;
    // "@" stands for the script file, "@dir" for a directory, "@missing"
    // for a file that does not exist.
    std::vector<std::string> args;
    std::string script;      // the content of "@"
    std::string stdinText;   // what standard input holds
    std::string where;       // what the message begins with ("@" as above)
    const char* stdinFrom = nullptr;  // a device to read in place of stdinText
};

// Puts the paths in place of a leading placeholder.
std::string Fill(const std::string& s, const TempDir& dir)
{
    // Starts-with tests in this order, since "@" is a prefix of "@dir" and "@missing"; a suffix
    // carries over, so "@\nx" becomes the directory's script\nx.
    for (const auto& [mark, path] : {std::pair<std::string, std::string>{"@dir", dir.Path()},
                                     {"@missing", dir.Path() + "/no-such-script"},
                                     {"@", dir.Path() + "/script"}})
        if (s.rfind(mark, 0) == 0)
            return path + s.substr(mark.size());
    // Arguments without a placeholder, such as "--ticks" or an empty one, pass unchanged.
    return s;
}

// Writes the script as "script" plus the argument's suffix, the same path Fill makes, so "@\nx"
// reads a file whose name holds a newline; "@dir" and "@missing" get no file, so the missing one
// stays absent.
Outcome RunCase(const Case& c, const TempDir& dir)
{
    // The script goes wherever a plain "@" points.
    for (const std::string& a : c.args)
        if (a.rfind('@', 0) == 0 && a.rfind("@dir", 0) != 0 && a.rfind("@missing", 0) != 0)
            dir.Write("script" + a.substr(1), c.script);
    // Standard input is the named device when given, or a file holding stdinText, empty for most
    // cases.
    const std::string in = c.stdinFrom ? c.stdinFrom : dir.Write("stdin", c.stdinText);
    std::vector<std::string> args;
    for (const std::string& a : c.args)
        args.push_back(Fill(a, dir));
    return RunProgram(kTool, args, in);
}

TEST(HostileInput, EachIsTurnedAwayWithOneClearMessage)
{
    // Five ticks after a valid script would print six trace lines, so an empty standard output
    // shows the script was refused before any tick ran.
    const std::vector<std::string> S = {"--ticks", "5", "--script", "@"};
    // Each where is the message's prefix after the program name, with the same placeholders. Lines
    // count blanks and comments, as "@:4: " shows; bytes outside printable ASCII in file names
    // appear as \x escapes. A tick of 2147483648 is refused, while 2147483647 passes in the quiet
    // cases.
    const std::vector<Case> cases = {
        {"binary garbage", S, Garbage(4096, 1), "", "@:1: "},
        {"binary garbage without NUL", S, Garbage(4096, 2, false), "", "@:1: "},
        {"garbage after good lines", S, "0 start\n3 down 37\n\x01\x7f\xfe\n", "", "@:3: "},
        {"a NUL inside a comment", S, std::string("# note\0more\n", 12), "", "@:1: "},
        {"one line of ten million bytes", S, std::string(10'000'000, 'A'), "", "@:1: "},
        {"a bad line after two million good ones", S,
         Repeat("0 down 37\n", 2'000'000) + "0 sideways\n", "", "@:2000001: "},
        {"a byte-order mark", S, "\xef\xbb\xbf" "0 start\n", "", "@:1: "},
        {"tick one past the range", S, "2147483648 start\n", "", "@:1: "},
        {"tick far past the range", S, "99999999999999999999999999 start\n", "", "@:1: "},
        {"negative tick", S, "-1 start\n", "", "@:1: "},
        {"minus zero tick", S, "-0 start\n", "", "@:1: "},
        {"tick with a plus sign", S, "+5 start\n", "", "@:1: "},
        {"tick in hexadecimal", S, "0x10 start\n", "", "@:1: "},
        {"tick with a fraction", S, "5.0 start\n", "", "@:1: "},
        {"tick in exponent form", S, "1e3 start\n", "", "@:1: "},
        {"lines out of order", S, "10 start\n5 start\n", "", "@:2: "},
        {"out of order past blanks and comments", S, "10 start\n\n# x\n9 up 37\n", "", "@:4: "},
        {"unknown event", S, "0 jump\n", "", "@:1: "},
        {"event in capitals", S, "0 START\n", "", "@:1: "},
        {"tick without an event", S, "7\n", "", "@:1: "},
        {"down without its key", S, "0 down\n", "", "@:1: "},
        {"up without its key", S, "0 start\n1 up\n", "", "@:2: "},
        {"start with an argument", S, "0 start 5\n", "", "@:1: "},
        {"down with two keys", S, "0 down 37 38\n", "", "@:1: "},
        {"key code 256", S, "0 down 256\n", "", "@:1: "},
        {"negative key code", S, "0 up -1\n", "", "@:1: "},
        {"huge key code", S, "0 down 99999999999999999999\n", "", "@:1: "},
        {"key code in hexadecimal", S, "0 down 0x25\n", "", "@:1: "},
        {"key code with a fraction", S, "0 down 37.0\n", "", "@:1: "},
        {"garbage on standard input", {"--script", "-"}, "", Garbage(1000, 3), "<stdin>:1: "},
        {"out of order on standard input", {"--script", "-"}, "", "4 start\n3 start\n",
         "<stdin>:2: "},
        {"a directory as the script", {"--script", "@dir"}, "", "", "@dir: "},
        {"a device that never ends", {"--script", "/dev/zero"}, "", "", "/dev/zero: "},
        {"standard input that never ends", {"--script", "-"}, "", "", "standard input: ",
         "/dev/zero"},
        {"a missing file", {"--script", "@missing"}, "", "", "@missing: "},
        {"a missing file named with a newline and an escape",
         {"--script", "@missing\n\x1b[2J"}, "", "", "@missing\\x0a\\x1b[2J: "},
        {"a bad line in a file named so", {"--script", "@\nx"}, "0 fly\n", "", "@\\x0ax:1: "},
        {"an empty script name", {"--script", ""}, "", "", "--script: "},
        {"script without its file", {"--script"}, "", "", "--script: "},
        {"ticks without a number", {"--ticks"}, "", "", "--ticks: "},
        {"negative ticks", {"--ticks", "-1"}, "", "", "--ticks: "},
        {"ticks past the range", {"--ticks", "2147483648"}, "", "", "--ticks: "},
        {"ticks in exponent form", {"--ticks", "1e3"}, "", "", "--ticks: "},
        {"seed without a number", {"--seed"}, "", "", "--seed: "},
        {"seed past 64 bits", {"--seed", "18446744073709551616"}, "", "", "--seed: "},
        {"negative seed", {"--seed", "-1"}, "", "", "--seed: "},
        {"seed that is a word", {"--seed", "abc"}, "", "", "--seed: "},
        {"frame of zero width", {"--frame", "0", "12260", "9060"}, "", "", "--frame: "},
        {"frame of zero height", {"--frame", "5610", "0", "9060"}, "", "", "--frame: "},
        {"frame of negative width", {"--frame", "-5610", "12260", "9060"}, "", "", "--frame: "},
        {"frame of negative height", {"--frame", "5610", "-1", "9060"}, "", "", "--frame: "},
        {"frame too wide", {"--frame", "32768", "12260", "9060"}, "", "", "--frame: "},
        {"frame left past the range", {"--frame", "5610", "12260", "-32769"}, "", "",
         "--frame: "},
        {"frame with two numbers", {"--frame", "5610", "12260"}, "", "", "--frame: "},
        {"frame of words", {"--frame", "wide", "tall", "left"}, "", "", "--frame: "},
        {"unknown option", {"--bogus"}, "", "", "'--bogus'"},
        {"single-dash option", {"-t", "5"}, "", "", "'-t'"},
        {"option with an equals sign", {"--ticks=5"}, "", "", "'--ticks=5'"},
        {"an empty argument", {""}, "", "", "''"},
        {"a bare word", {"ticks"}, "", "", "'ticks'"},
        {"bad option after good ones", {"--ticks", "5", "--final", "--what"}, "", "",
         "'--what'"},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const Outcome o = RunCase(c, dir);
        // Checked first: after a timeout or a signal, the status and output say nothing.
        ASSERT_FALSE(o.timedOut) << "hung";
        ASSERT_EQ(o.signal, 0) << "crashed";
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.out, "") << "printed a trace";
        const std::vector<std::string> lines = Lines(o.err);
        // Exactly two lines: the message, then the usage line.
        ASSERT_EQ(lines.size(), 2u) << o.err;
        // The program name leads, then the file and line or the option; Fill turns "@:3: " into
        // the real script path.
        const std::string expected = "vodevevizer-replay: " + Fill(c.where, dir);
        EXPECT_EQ(lines[0].substr(0, expected.size()), expected) << lines[0];
        // Short even for the ten-million-byte line, so the message cannot echo the offending
        // input.
        EXPECT_LT(lines[0].size(), 400u) << "not one short line";
        // Only printable ASCII, so newlines, escapes and raw garbage from names or scripts never
        // reach the terminal unescaped.
        for (unsigned char ch : lines[0])
            EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << "raw byte " << int(ch) << " in the message";
        EXPECT_EQ(lines[1].rfind("usage: vodevevizer-replay", 0), 0u) << lines[1];
    }
}

// Nothing to do is not an error: these run every tick with no events.
TEST(HostileInput, QuietScriptsAreValid)
{
    // Three ticks give four trace lines, ticks 0 to 3.
    const std::vector<std::string> S = {"--ticks", "3", "--script", "@"};
    // "an option given twice" passes only if the later --ticks 3 wins over 9, since four lines are
    // expected; events at tick 3 or 2147483647 are accepted though no tick after 3 runs.
    const std::vector<Case> cases = {
        {"an empty script", S, "", "", ""},
        {"comments only", S, "# one\n   # two\n\t#three\r\n#", "", ""},
        {"blank lines with tabs and carriage returns", S, "\n\r\n \t \r\n\n", "", ""},
        {"standard input that ends at once", {"--ticks", "3", "--script", "-"}, "", "", ""},
        {"events at or past the last tick", S, "3 start\n2147483647 down 37\n", "", ""},
        {"an option given twice", {"--ticks", "9", "--ticks", "3"}, "", "", ""},
        {"the largest seed", {"--ticks", "3", "--seed", "18446744073709551615"}, "", "", ""},
        {"the smallest frame", {"--ticks", "3", "--frame", "1", "1", "-32768"}, "", "", ""},
        {"the largest frame", {"--ticks", "3", "--frame", "32767", "32767", "32767"}, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const Outcome o = RunCase(c, dir);
        ASSERT_FALSE(o.timedOut);
        ASSERT_EQ(o.signal, 0);
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(o.err, "");
        const std::vector<std::string> lines = Lines(o.out);
        ASSERT_EQ(lines.size(), 4u);
        for (int t = 0; t < 4; ++t)
            EXPECT_EQ(lines[t].rfind("{\"tick\": " + std::to_string(t) + ",", 0), 0u);
        // The final line of a quiet run carries a notices value of 0.
        EXPECT_EQ(test::TraceValue(lines[3], "", "notices"), 0);
    }
}

}  // namespace
}  // namespace vz::hardening
