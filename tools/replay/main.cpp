// SPDX-License-Identifier: MIT
// vodevevizer-replay: runs the game headless on a script of input events and
// prints the whole state after the load and after every tick.
#include <cstdio>

#include "tools/replay/run.h"
#include "tools/replay/script.h"

int main(int argc, char** argv)
{
    using namespace vz::replay;
    std::vector<std::string_view> args(argv + 1, argv + argc);
    Options options;
    std::string error;
    std::vector<ScriptEvent> events;
    bool ok = ParseOptions(args, options, error);
    if (ok && options.script) {
        std::string text;
        const std::string name =
            *options.script == "-" ? "<stdin>" : PrintableName(*options.script);
        ok = ReadScript(*options.script, text, error) && ParseScript(text, name, events, error);
    }
    if (!ok) {
        std::fprintf(stderr, "vodevevizer-replay: %s\n", error.c_str());
        std::fprintf(stderr,
                     "usage: vodevevizer-replay [--ticks N] [--script FILE] [--seed S] [--final] "
                     "[--frame W H L] [--pixel T]\n");
        return 2;
    }
    return Run(options, events, stdout);
}
