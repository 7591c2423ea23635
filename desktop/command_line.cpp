// SPDX-License-Identifier: MIT
#include "desktop/command_line.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <string_view>

namespace vz::desktop {
namespace {

// Qt's options for every application, with whether they take a value.
struct QtOption {
    std::string_view name;
    bool takesValue;
};
constexpr std::array<QtOption, 19> kQtOptions = {{
    {"-platform", true},      {"-platformpluginpath", true}, {"-platformtheme", true},
    {"-plugin", true},        {"-qwindowgeometry", true},    {"-qwindowtitle", true},
    {"-qwindowicon", true},   {"-display", true},            {"-geometry", true},
    {"-style", true},         {"-stylesheet", true},         {"-session", true},
    {"-name", true},          {"-title", true},              {"-visual", true},
    {"-reverse", false},      {"-widgetcount", false},       {"-nograb", false},
    {"-dograb", false},
}};

}  // namespace

const char* const kUsage =
    "Usage: vodevevizer [OPTION]...\n"
    "A face-shaped ball bounces up an endless shaft of platforms.\n"
    "\n"
    "  --record FILE   record the game as it is played (a replay script)\n"
    "  --play FILE     play a recording back in the window; the player takes\n"
    "                  over when it ends\n"
    "  --speed N       play it back N times as fast, 1 to 64 (+ and - change\n"
    "                  it while it plays)\n"
    "  --trace FILE    write the state after the load and after every tick,\n"
    "                  one JSON line each\n"
    "  -h, --help      show this help and exit\n"
    "  --version       show the version and exit\n"
    "\n"
    "Qt's own options, such as -platform NAME, are accepted too.\n"
    "Keys: Left and Right steer, Up fires, Space pauses.\n";

namespace {

bool SameFile(const std::optional<std::string>& a, const std::optional<std::string>& b)
{
    std::error_code ec;
    return a && b && (*a == *b || std::filesystem::equivalent(*a, *b, ec));
}

}  // namespace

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

const char* PreferredPlatform(const CommandLine& cl, const char* waylandDisplay, const char* sessionType,
                              const char* qpaPlatform)
{
    const bool wayland = (waylandDisplay && *waylandDisplay) ||
                         (sessionType && std::string_view(sessionType) == "wayland");
    if (!wayland || cl.qtPlatformGiven || (qpaPlatform && *qpaPlatform))
        return nullptr;
    return "xcb;wayland";
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error)
{
    CommandLine cl;
    cl.qtArgs.push_back(args.empty() ? std::string("vodevevizer") : args[0]);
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
        const auto is = [&](std::string_view name) {
            return a == name || (a.starts_with(name) && a.size() > name.size() && a[name.size()] == '=');
        };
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
            if (!option("--speed", "a number from 1 to 64", text, i, a))
                return std::nullopt;
            int n = 0;
            const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), n);
            if (ec != std::errc() || end != text->data() + text->size() || n < 1 || n > 64) {
                error = "option '--speed' requires a number from 1 to 64, not '" + *text + "'";
                return std::nullopt;
            }
            cl.speed = n;
        } else if (a == "--help" || a == "-h") {
            cl.help = true;
        } else if (a == "--version") {
            cl.version = true;
        } else if (const auto q = std::find_if(kQtOptions.begin(), kQtOptions.end(),
                                               [&](const QtOption& o) { return o.name == a; });
                   q != kQtOptions.end()) {
            cl.qtArgs.emplace_back(a);
            if (q->takesValue) {
                if (i + 1 >= args.size()) {
                    error = "option '" + std::string(a) + "' requires a value";
                    return std::nullopt;
                }
                cl.qtArgs.push_back(args[++i]);
            }
            cl.qtPlatformGiven = cl.qtPlatformGiven || a == "-platform";
        } else if (a.starts_with("-")) {
            error = "unrecognized option '" + std::string(a) + "'";
            return std::nullopt;
        } else {
            error = "unexpected argument '" + std::string(a) + "'";
            return std::nullopt;
        }
    }
    return cl;
}

}  // namespace vz::desktop
