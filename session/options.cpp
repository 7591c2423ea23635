// SPDX-License-Identifier: MIT
#include "session/options.h"

#include <limits>

#include "core/numeric.h"
#include "session/words.h"

namespace vz::session {

// Converts the whole-twip fields to the singles a FrameGeometry holds, in the order width, height,
// left.
FrameGeometry Options::Frame() const
{
    return {ToSingle(frameWidth), ToSingle(frameHeight), ToSingle(frameLeft)};
}

// With no `more`, every option outside this parser's own list is reported as unknown.
bool ParseOptions(const std::vector<std::string_view>& args, Options& out, std::string& error)
{
    return ParseOptions(args, out, error, nullptr);
}

bool ParseOptions(const std::vector<std::string_view>& args, Options& out, std::string& error,
                  const MoreOptions& more)
{
    // True when at least n arguments follow args[i]. For example, "--frame 1 2" at i = 0 gives 0 +
    // 3 < 3, which is false, so the error is "--frame: missing argument".
    const auto need = [&](std::size_t i, std::size_t n, std::string_view opt) {
        if (i + n < args.size())
            return true;
        error = std::string(opt) + ": missing argument";
        return false;
    };
    // Always false, so a case can return it straight away. The offending argument is quoted in the
    // message.
    const auto bad = [&](std::string_view opt, std::string_view arg, std::string_view range) {
        error = std::string(opt) + ": expected " + std::string(range) + ", got " + Quote(arg);
        return false;
    };
    // Options are read left to right, and a repeated one overwrites the value before it. On an
    // error, `out` keeps whatever was filled in up to that point.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        if (a == "--ticks") {
            if (!need(i, 1, a))
                return false;
            if (!ParseWhole<std::int64_t>(args[i + 1], 0, kMaxTick, out.ticks))
                return bad(a, args[i + 1], "a whole number from 0 to 2147483647");
            i += 1;
        } else if (a == "--script") {
            if (!need(i, 1, a))
                return false;
            if (args[i + 1].empty())
                return bad(a, args[i + 1], "a file name or -");
            out.script = std::string(args[i + 1]);
            i += 1;
        } else if (a == "--seed") {
            if (!need(i, 1, a))
                return false;
            // Every 64-bit value is accepted here. 0 is the default, which the recorder's header
            // leaves out.
            if (!ParseWhole<std::uint64_t>(args[i + 1], 0, std::numeric_limits<std::uint64_t>::max(),
                                           out.seed))
                return bad(a, args[i + 1], "a whole number from 0 to 18446744073709551615");
            i += 1;
        } else if (a == "--final") {
            out.final = true;
        } else if (a == "--frame") {
            // All three values must be present before any is checked. The left edge may be
            // negative; width and height may not.
            if (!need(i, 3, a))
                return false;
            if (!ParseWhole(args[i + 1], 1, 32767, out.frameWidth))
                return bad(a, args[i + 1], "a width from 1 to 32767");
            if (!ParseWhole(args[i + 2], 1, 32767, out.frameHeight))
                return bad(a, args[i + 2], "a height from 1 to 32767");
            if (!ParseWhole(args[i + 3], -32768, 32767, out.frameLeft))
                return bad(a, args[i + 3], "a left edge from -32768 to 32767");
            i += 3;
        } else if (a == "--pixel") {
            if (!need(i, 1, a))
                return false;
            // Only 1 and up are accepted. The exact geometry, 0, comes from leaving the option
            // out.
            if (!ParseWhole(args[i + 1], 1, 32767, out.pixel))
                return bad(a, args[i + 1], "twips a pixel from 1 to 32767");
            i += 1;
        } else if (a == "--help") {
            out.help = true;
        } else if (a == "--version") {
            out.version = true;
        } else {
            // `took` counts the option itself. Adding took - 1 here, plus the loop's ++i, steps
            // past everything it took: with took 2 at i = 4, i becomes 5 and then 6.
            const int took = more ? more(args, i, error) : 0;
            if (took < 0)
                return false;
            if (took == 0) {
                error = Quote(a) + ": unknown option";
                return false;
            }
            i += std::size_t(took) - 1;
        }
    }
    return true;
}

}  // namespace vz::session
