// SPDX-License-Identifier: MIT
#include "host/command_line.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

namespace vz::host {

namespace {

// Two names clash when both are set and match as text, or name one existing file. The `error_code`
// overload of `equivalent` returns false instead of throwing, for example when a file does not
// exist yet.
bool SameFile(const std::optional<std::string>& a, const std::optional<std::string>& b)
{
    std::error_code ec;
    return a && b && (*a == *b || std::filesystem::equivalent(*a, *b, ec));
}

// A decimal as 0.5, .25 or 16, in any locale; nothing else (no sign, no
// exponent). Not std::from_chars: the page's C++ library lacks it for
// floating point.
std::optional<double> Decimal(std::string_view text)
{
    // No point means `whole` is the whole text and `part` is empty: "16" splits into "16" and "".
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view part = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    const auto digits = [](std::string_view d) {
        // Each side has at most 9 digits, so both together (18 digits) fit the `int64_t` below.
        return d.size() <= 9 && std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // The rules refuse ".", "" and "5.", and accept ".25" (empty whole) and "0.5".
    if ((whole.empty() && part.empty()) || !digits(whole) || !digits(part) ||
        (point != std::string_view::npos && part.empty()))
        return std::nullopt;
    // Whole numbers below 2^53 over a power of ten: rounded once, exactly.
    std::int64_t digitsValue = 0, scale = 1;
    for (const char c : whole)
        digitsValue = digitsValue * 10 + (c - '0');
    // The fraction's digits extend the integer, and each one multiplies the scale by ten. For
    // example, ".25" gives 25 over 100, which is 0.25.
    for (const char c : part) {
        digitsValue = digitsValue * 10 + (c - '0');
        scale *= 10;
    }
    return double(digitsValue) / double(scale);
}

}  // namespace

// Checks run in a fixed order, and the first clash found is the one reported.
std::optional<std::string> FileClash(const CommandLine& cl)
{
    if (SameFile(cl.record, cl.play))
        return "--record would overwrite the recording that --play plays";
    if (SameFile(cl.trace, cl.play))
        return "--trace would overwrite the recording that --play plays";
    if (SameFile(cl.trace, cl.record))
        return "--trace and --record name the same file";
    return std::nullopt;
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error,
                                           const ToolkitOption& toolkit)
{
    CommandLine cl;
    // The toolkit always gets a program name first, even from an empty argument list.
    cl.toolkitArgs.push_back(args.empty() ? std::string("vodevevizer") : args[0]);
    // The value comes from "--name=value", or else from the next argument, which advances `i` past
    // it. An empty value is refused, as in "--record=", a trailing "--record", or a next argument
    // that is empty.
    const auto option = [&](std::string_view name, std::string_view what, std::optional<std::string>& slot,
                            std::size_t& i, std::string_view arg) {
        std::string value;
        if (arg.size() > name.size() && arg[name.size()] == '=') {
            value = std::string(arg.substr(name.size() + 1));
        } else if (i + 1 < args.size()) {
            value = args[++i];
        }
        if (value.empty()) {
            error = "option '" + std::string(name) + "' requires " + std::string(what);
            return false;
        }
        slot = value;
        return true;
    };
    const auto fileOption = [&](std::string_view name, std::optional<std::string>& slot, std::size_t& i,
                                std::string_view arg) { return option(name, "a file name", slot, i, arg); };
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view a = args[i];
        // "--record" or "--record=..." match, but "--records" does not, and falls through to
        // unrecognized.
        const auto is = [&](std::string_view name) {
            return a == name || (a.starts_with(name) && a.size() > name.size() && a[name.size()] == '=');
        };
        // "--" ends the options, yet any argument after it is refused: no positional arguments are
        // taken.
        if (a == "--") {
            if (i + 1 < args.size()) {
                error = "unexpected argument '" + args[i + 1] + "'";
                return std::nullopt;
            }
            break;
        }
        if (is("--record")) {
            if (!fileOption("--record", cl.record, i, a))
                return std::nullopt;
        } else if (is("--play")) {
            if (!fileOption("--play", cl.play, i, a))
                return std::nullopt;
        } else if (is("--trace")) {
            if (!fileOption("--trace", cl.trace, i, a))
                return std::nullopt;
        } else if (is("--speed")) {
            std::optional<std::string> text;
            if (!option("--speed", "a number from 0.25 to 64", text, i, a))
                return std::nullopt;
            const std::optional<double> n = Decimal(*text);
            // `Decimal` has no sign or exponent, so only the range can fail here. For example,
            // "0.2" is refused and "64" is accepted.
            if (!n || !(*n >= 0.25 && *n <= 64)) {
                error = "option '--speed' requires a number from 0.25 to 64, not '" + *text + "'";
                return std::nullopt;
            }
            cl.speed = *n;
        } else if (is("--at")) {
            std::optional<std::string> text;
            if (!option("--at", "a tick", text, i, a))
                return std::nullopt;
            std::int64_t n = 0;
            // The whole text must parse. A leading '+' fails, a '-' parses but is refused as
            // negative, and overflow sets `ec`.
            const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), n);
            if (ec != std::errc() || end != text->data() + text->size() || n < 0) {
                error = "option '--at' requires a tick, a whole number from 0 on, not '" + *text + "'";
                return std::nullopt;
            }
            cl.at = n;
        } else if (a == "--help" || a == "-h") {
            cl.help = true;
        } else if (a == "--version") {
            cl.version = true;
        } else if (const int values = toolkit ? toolkit(a) : -1; values >= 0) {
            cl.toolkitArgs.emplace_back(a);
            for (int k = 0; k < values; ++k) {
                if (i + 1 >= args.size()) {
                    error = "option '" + std::string(a) + "' requires a value";
                    return std::nullopt;
                }
                cl.toolkitArgs.push_back(args[++i]);
            }
        } else if (a.starts_with("-")) {
            error = "unrecognized option '" + std::string(a) + "'";
            return std::nullopt;
        } else {
            error = "unexpected argument '" + std::string(a) + "'";
            return std::nullopt;
        }
    }
    // This is checked after the loop, so "--at" and "--play" may come in either order.
    if (cl.at && !cl.play) {
        error = "option '--at' needs a recording to open (--play FILE)";
        return std::nullopt;
    }
    return cl;
}

}  // namespace vz::host
