// SPDX-License-Identifier: MIT
// Arbitrary bytes for the replay tool's two readers: the whole input as a
// script, and the input cut at NUL bytes as a command line. Whatever they
// accept is in range; whatever they refuse gets one short printable line.
// What both accept is then run for a few ticks.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "session/options.h"
#include "session/script.h"
#include "session/session.h"

namespace {

// A failed check prints its reason and detail on one line to stderr and aborts, so the fuzzer
// keeps the input as a crash.
void Require(bool ok, const char* what, const std::string& detail = "")
{
    if (!ok) {
        std::fprintf(stderr, "%s %s\n", what, detail.c_str());
        std::abort();
    }
}

// A refusal must be non-empty, start with `start`, stay under 400 bytes and hold only printable
// ASCII from 0x20 to 0x7e. `rfind(start, 0) == 0` is a prefix test, so an empty `start` lets any
// message through.
void CheckMessage(const std::string& error, std::string_view start)
{
    Require(!error.empty(), "refused without a message");
    Require(error.rfind(start, 0) == 0, "message does not name its place:", error);
    Require(error.size() < 400, "message too long:", error);
    for (unsigned char c : error)
        Require(c >= 0x20 && c < 0x7f, "raw byte in the message:", error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vz::session;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    std::vector<ScriptEvent> events;
    std::string error;
    // The script is named "fuzz", so a refused script's message must begin "fuzz:" (checked
    // below).
    const bool scriptOk = ParseScript(text, "fuzz", events, error);
    if (scriptOk) {
        std::int64_t last = 0;
        long line = 0;
        for (const ScriptEvent& e : events) {
            // Ticks may repeat but never go down, and must fit a 32-bit signed int. Source lines
            // must rise strictly from above 0.
            Require(e.tick >= last && e.tick <= 2147483647, "tick out of order or range");
            Require(e.line > line, "lines out of order");
            const vz::Input& in = e.input;
            const bool key = in.kind == vz::Input::Kind::Down || in.kind == vz::Input::Kind::Up;
            // Only presses and releases carry a key, so only they are held to 0..255.
            Require(!key || (in.key >= 0 && in.key <= 255), "key out of range");
            if (in.kind == vz::Input::Kind::Frame)
                Require(in.frame.Width >= 1 && in.frame.Width <= 32767 && in.frame.Height >= 1 &&
                            in.frame.Height <= 32767 && in.frame.Left >= -32768 &&
                            in.frame.Left <= 32767,
                        "frame out of range");
            last = e.tick;
            line = e.line;
        }
    } else {
        CheckMessage(error, "fuzz:");
    }

    std::vector<std::string_view> args;
    // A trailing NUL yields a last empty argument, and empty input yields one empty argument. For
    // example, "a\0" gives "a" and "". At most 16 arguments are taken.
    for (std::size_t pos = 0; pos <= text.size() && args.size() < 16;) {
        std::size_t nul = text.find('\0', pos);
        if (nul == std::string_view::npos)
            nul = text.size();
        args.push_back(text.substr(pos, nul - pos));
        pos = nul + 1;
    }
    Options options;
    error.clear();
    const bool optionsOk = ParseOptions(args, options, error);
    if (optionsOk) {
        Require(options.ticks >= 0 && options.ticks <= 2147483647, "ticks out of range");
        Require(options.frameWidth >= 1 && options.frameWidth <= 32767, "width out of range");
        Require(options.frameHeight >= 1 && options.frameHeight <= 32767, "height out of range");
        Require(options.frameLeft >= -32768 && options.frameLeft <= 32767, "left out of range");
        Require(options.pixel >= 0 && options.pixel <= 32767, "pixel out of range");
    } else {
        // A refused command line has no fixed prefix to name, so only length and bytes are
        // checked.
        CheckMessage(error, "");
    }

    if (scriptOk && optionsOk) {
        StringSink trace;
        // The run is cut to 300 ticks so each input stays quick. With `final` set, the check below
        // expects exactly one line feed in the trace.
        options.ticks = std::min<std::int64_t>(options.ticks, 300);
        options.final = true;
        Replay(options, std::move(events), trace);
        Require(std::count(trace.text.begin(), trace.text.end(), '\n') == 1, "not one last line");
    }
    return 0;
}
