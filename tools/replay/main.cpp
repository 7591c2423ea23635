// SPDX-License-Identifier: MIT
// vodevevizer-replay: runs the game headless on a script of input events and
// prints the whole state after the load and after every tick; on request
// it also draws a frame as a PNG or a span of ticks as a clip.
#include <cstdio>

#include "session/options.h"
#include "session/script.h"
#include "tools/replay/run.h"
#include "tools/replay/shots.h"

namespace {

// Printed whole by --help; the text's option list must be kept in step with what ParseOptions and
// ParseShotOption accept.
const char* const kUsage =
    "Usage: vodevevizer-replay [--ticks N] [--script FILE] [--seed S] [--final]\n"
    "                          [--frame W H L] [--pixel T]\n"
    "                          [--png TICK FILE] [--video FILE [--from A] [--to B]\n"
    "                          [--fps N] [--lossless]] [--ratio R]\n"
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
    "  --png TICK FILE  also write the frame after TICK ticks as a PNG\n"
    "  --video FILE     also write the ticks A to B as a WebM clip (VP9)\n"
    "  --from A         the clip's first tick (default 0)\n"
    "  --to B           the clip's last tick (default --ticks)\n"
    "  --fps N          the clip's frames a second, 1 to 64 (default 64, every\n"
    "                   tick); a frame at k/N seconds shows tick A + floor(64k/N)\n"
    "  --lossless       the clip in VP9's lossless mode: each frame exactly as drawn\n"
    "  --ratio R        the pictures' density: device pixels a pixel, as on a\n"
    "                   high-density screen (2 draws from the pictures' 2x files),\n"
    "                   0.5 to 8 (default 1)\n"
    "  -h, --help       show this help and exit\n"
    "  --version        show the version and exit\n"
    "\n"
    "A recording made with 'vodevevizer --record' is such a script; its second\n"
    "line names the options that replay it. Frames are drawn as the browser page\n"
    "draws them, at --pixel twips a pixel (15 without it) and --ratio; the trace\n"
    "is printed as without --png and --video.\n";

}  // namespace

int main(int argc, char** argv)
{
    using namespace vz;
    // argv[0] is left out; -h is rewritten to --help so that the parser sees only one spelling.
    std::vector<std::string_view> args(argv + 1, argv + argc);
    for (std::string_view& a : args)
        if (a == "-h")
            a = "--help";
    session::Options options;
    std::string error;
    std::vector<session::ScriptEvent> events;
    replay::ShotOptions shots;
    // The callback receives the whole argument list and an index, and lets ParseShotOption read
    // the tool's own picture and clip options into shots.
    bool ok = session::ParseOptions(args, options, error,
                                    [&](const std::vector<std::string_view>& all, std::size_t i, std::string& why) {
                                        return replay::ParseShotOption(all, i, shots, why);
                                    });
    // Help and version are answered before the shot options are checked or any script is read, but
    // only when parsing itself succeeded.
    if (ok && options.help) {
        std::fputs(kUsage, stdout);
        // When the build cannot write pictures or clips, the help ends with a note saying so.
        if (!replay::CanShoot())
            std::fputs("\nThis build was made without FFmpeg: it writes no pictures or clips.\n", stdout);
        return 0;
    }
    if (ok && options.version) {
        std::puts("vodevevizer-replay " VZ_VERSION);
        return 0;
    }
    // The combination of session and shot options is checked only once every option has parsed.
    if (ok)
        ok = replay::CheckShots(options, shots, error);
    if (ok && options.script) {
        std::string text;
        // The name shown in script errors: "-" reads standard input and is shown as <stdin>.
        const std::string name =
            *options.script == "-" ? "<stdin>" : session::PrintableName(*options.script);
        ok = session::ReadScript(*options.script, text, error) &&
             session::ParseScript(text, name, events, error);
    }
    // Any failure in parsing, checking or reading the script prints the error and a short usage
    // line to standard error and exits with status 2.
    if (!ok) {
        std::fprintf(stderr, "vodevevizer-replay: %s\n", error.c_str());
        std::fprintf(stderr,
                     "usage: vodevevizer-replay [--ticks N] [--script FILE] [--seed S] [--final] "
                     "[--frame W H L] [--pixel T] (--help says more)\n");
        return 2;
    }
    // Any requested PNG or clip goes through RunWithShots; otherwise only the trace is printed.
    if (shots.Any())
        return replay::RunWithShots(options, shots, std::move(events), stdout);
    return replay::Run(options, std::move(events), stdout);
}
