// SPDX-License-Identifier: MIT
#include "desktop/command_line.h"

#include <algorithm>
#include <algorithm>
#include <array>
#include <string_view>

namespace vz::desktop {
namespace {

// Qt's options for every application, with whether they take a value.
struct QtOption {
    // The option as the player types it, one dash included; lookups compare it whole, so a prefix
    // or "--platform" does not match.
    std::string_view name;
    bool takesValue;
};
// Searched in order by exact name; a name missing from it counts as no Qt option at all.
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
    "  --speed N       play it back N times as fast, 0.25 to 64, as a decimal\n"
    "                  (0.25, 0.5, 1, 4, 16, 64; + and - step through them\n"
    "                  while it plays)\n"
    "  --at TICK       open the recording paused after TICK ticks\n"
    "  --trace FILE    write the state after the load and after every tick,\n"
    "                  one JSON line each\n"
    "  -h, --help      show this help and exit\n"
    "  --version       show the version and exit\n"
    "\n"
    "Qt's own options, such as -platform NAME, are accepted too.\n"
    "Keys: Left and Right steer, Up fires, Space pauses.\n"
    "While a recording plays: Left and Right go 5 seconds back and on, comma\n"
    "and full stop a tick, Home and End to its start and end; Space pauses it.\n";

const char* PreferredPlatform(const CommandLine& cl, const char* waylandDisplay, const char* sessionType,
                              const char* qpaPlatform)
{
    // A Wayland session is a non-empty WAYLAND_DISPLAY or XDG_SESSION_TYPE exactly "wayland"; null
    // or empty values count as unset.
    const bool wayland = (waylandDisplay && *waylandDisplay) ||
                         (sessionType && std::string_view(sessionType) == "wayland");
    // An explicit choice wins: a -platform argument or a non-empty QT_QPA_PLATFORM leaves Qt's own
    // choice alone.
    if (!wayland || PlatformNamed(cl) || (qpaPlatform && *qpaPlatform))
        return nullptr;
    // Qt tries the semicolon-separated platforms in order, so xcb first and wayland only if xcb
    // cannot start.
    return "xcb;wayland";
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error)
{
    // The lambda says how many values follow an argument: "-platform" gives 1, "-reverse" gives 0,
    // "--record" gives -1 as no Qt option.
    return host::ParseCommandLine(args, error, [](std::string_view arg) {
        const auto q = std::find_if(kQtOptions.begin(), kQtOptions.end(), [&](const QtOption& o) { return o.name == arg; });
        return q == kQtOptions.end() ? -1 : q->takesValue ? 1 : 0;
    });
}

bool PlatformNamed(const CommandLine& cl)
{
    // Only an element equal to "-platform" counts, so the player's platform is recognised in that
    // one spelling.
    return std::find(cl.toolkitArgs.begin(), cl.toolkitArgs.end(), "-platform") != cl.toolkitArgs.end();
}

}  // namespace vz::desktop
