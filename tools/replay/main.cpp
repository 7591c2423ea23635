// SPDX-License-Identifier: MIT
// vodevevizer-replay: runs the game headless on a script of input events and
// prints the whole state after the load and after every tick.
#include <cstdio>

#include "session/options.h"
#include "session/script.h"
#include "tools/replay/run.h"

namespace {

const char* const kUsage =
    "Usage: vodevevizer-replay [--ticks N] [--script FILE] [--seed S] [--final]\n"
    "                          [--frame W H L] [--pixel T]\n"
    "Runs the Vodevevizer game headless on a script of input events and prints\n"
    "the state after the load and after every tick, one JSON line each.\n"
    "\n"
    "  --ticks N        run N ticks after the load (default 1000)\n"
    "  --script FILE    read input events from FILE, - for standard input\n"
    "  --seed S         start the random source from S (default 0, the game's own)\n"
    "  --final          print only the last line\n"
    "  --frame W H L    the window's outer width, height and left edge at load,\n"
    "                   in twips (default 5610 12260 9060)\n"
    "  --pixel T        keep the frame on whole pixels of T twips (default: exact)\n"
    "  -h, --help       show this help and exit\n"
    "  --version        show the version and exit\n"
    "\n"
    "A recording made with 'vodevevizer --record' is such a script; its second\n"
    "line names the options that replay it.\n";

}  // namespace

int main(int argc, char** argv)
{
    using namespace vz;
    std::vector<std::string_view> args(argv + 1, argv + argc);
    for (std::string_view& a : args)
        if (a == "-h")
            a = "--help";
    session::Options options;
    std::string error;
    std::vector<session::ScriptEvent> events;
    bool ok = session::ParseOptions(args, options, error);
    if (ok && options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (ok && options.version) {
        std::puts("vodevevizer-replay " VZ_VERSION);
        return 0;
    }
    if (ok && options.script) {
        std::string text;
        const std::string name =
            *options.script == "-" ? "<stdin>" : session::PrintableName(*options.script);
        ok = session::ReadScript(*options.script, text, error) &&
             session::ParseScript(text, name, events, error);
    }
    if (!ok) {
        std::fprintf(stderr, "vodevevizer-replay: %s\n", error.c_str());
        std::fprintf(stderr,
                     "usage: vodevevizer-replay [--ticks N] [--script FILE] [--seed S] [--final] "
                     "[--frame W H L] [--pixel T] (--help says more)\n");
        return 2;
    }
    return replay::Run(options, std::move(events), stdout);
}
