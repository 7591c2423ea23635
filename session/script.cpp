// SPDX-License-Identifier: MIT
#include "session/script.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>

#include "core/numeric.h"
#include "session/words.h"

namespace vz::session {
namespace {

// A source that never ends (a device, a pipe left open) must not eat all the
// memory there is: past this size it is no script.
constexpr std::size_t kMaxScriptBytes = std::size_t(256) << 20;

}  // namespace

bool ParseScript(std::string_view text, std::string_view name, std::vector<ScriptEvent>& out,
                 std::string& error)
{
    // Lines are counted from 1, blank and comment lines included, so error numbers match the file.
    // A last line without a newline is still read.
    out.clear();
    long lineNo = 0;
    std::int64_t lastTick = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos)
            eol = text.size();
        std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        ++lineNo;
        // A Windows line end is accepted: its carriage return is dropped.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);

        const auto fail = [&](const std::string& what) {
            error = std::string(name) + ":" + std::to_string(lineNo) + ": " + what;
            return false;
        };
        // A NUL byte makes the whole script fail at this line.
        if (line.find('\0') != std::string_view::npos)
            return fail("not a text line");
        const std::vector<std::string_view> f = Fields(line);
        // Blank lines and any line whose first field begins with '#' are skipped.
        if (f.empty() || f[0][0] == '#')
            continue;

        ScriptEvent ev;
        ev.line = lineNo;
        if (!ParseWhole<std::int64_t>(f[0], 0, kMaxTick, ev.tick))
            return fail("expected a tick from 0 to 2147483647, got " + Quote(f[0]));
        // Equal ticks are allowed: several events on one tick keep their order in the file.
        if (ev.tick < lastTick)
            return fail("tick " + std::to_string(ev.tick) + " comes after tick " +
                        std::to_string(lastTick) + "; lines must be in order of tick");
        if (f.size() < 2)
            return fail("missing event after the tick");

        const std::string_view event = f[1];
        using Kind = Input::Kind;
        // The number of fields that must follow the event word: a key code for down and up, W H L
        // for frame, and none for the rest.
        std::size_t want = 0;
        if (event == "down" || event == "up") {
            ev.input.kind = event == "down" ? Kind::Down : Kind::Up;
            want = 1;
        } else if (event == "start") {
            ev.input.kind = Kind::Start;
        } else if (event == "menu-start") {
            ev.input.kind = Kind::MenuStart;
        } else if (event == "menu-exit") {
            ev.input.kind = Kind::MenuExit;
        } else if (event == "frame") {
            ev.input.kind = Kind::Frame;
            want = 3;
        } else {
            return fail("unknown event " + Quote(event) +
                        " (expected down, up, start, menu-start, menu-exit or frame)");
        }
        // The count is checked before any value, so "5 down" alone is reported as needing a key
        // code.
        if (f.size() < 2 + want)
            return fail(std::string(event) + (want == 1 ? " needs a key code" : " needs W H L"));
        if (f.size() > 2 + want)
            return fail("unexpected " + Quote(f[2 + want]) + " after " + std::string(event));
        if (want == 1 && !ParseWhole(f[2], 0, 255, ev.input.key))
            return fail("expected a key code from 0 to 255, got " + Quote(f[2]));
        if (want == 3) {
            int width = 0, height = 0, left = 0;
            if (!ParseWhole(f[2], 1, 32767, width))
                return fail("expected a width from 1 to 32767, got " + Quote(f[2]));
            if (!ParseWhole(f[3], 1, 32767, height))
                return fail("expected a height from 1 to 32767, got " + Quote(f[3]));
            if (!ParseWhole(f[4], -32768, 32767, left))
                return fail("expected a left edge from -32768 to 32767, got " + Quote(f[4]));
            ev.input.frame = {ToSingle(width), ToSingle(height), ToSingle(left)};
        }

        lastTick = ev.tick;
        out.push_back(ev);
    }
    return true;
}

// Only the first "# replay with:" line is taken. Each "ended after" line replaces the one before.
// For "# replay with: --frame 9600 7200 0" and "# ended after 512 ticks", the result is --frame
// 9600 7200 0 --ticks 512. The tick count is not checked here but by ParseOptions.
std::vector<std::string> ReplayArguments(std::string_view script)
{
    constexpr std::string_view kHeader = "# replay with:", kEnded = "# ended after ";
    std::vector<std::string> args, ticks;
    bool header = false;
    for (std::size_t pos = 0; pos < script.size();) {
        std::size_t eol = script.find('\n', pos);
        if (eol == std::string_view::npos)
            eol = script.size();
        std::string_view line = script.substr(pos, eol - pos);
        pos = eol + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!header && line.starts_with(kHeader)) {
            header = true;
            for (std::string_view f : Fields(line.substr(kHeader.size())))
                args.emplace_back(f);
        } else if (line.starts_with(kEnded)) {
            const std::vector<std::string_view> f = Fields(line.substr(kEnded.size()));
            if (!f.empty())
                ticks = {"--ticks", std::string(f[0])};
        }
    }
    args.insert(args.end(), ticks.begin(), ticks.end());
    return args;
}

// Writes what ParseScript reads. Tick 12, Down, key 37 gives "12 down 37\n". Every line ends in a
// newline, as a LineSink expects.
std::string ScriptLine(std::int64_t tick, const Input& in)
{
    std::string line = std::to_string(tick);
    switch (in.kind) {
    case Input::Kind::Down: line += " down " + std::to_string(in.key); break;
    case Input::Kind::Up: line += " up " + std::to_string(in.key); break;
    case Input::Kind::Start: line += " start"; break;
    case Input::Kind::MenuStart: line += " menu-start"; break;
    case Input::Kind::MenuExit: line += " menu-exit"; break;
    case Input::Kind::Frame: {
        char buf[64];
        // %.9g prints a single with enough digits to read back as the same value.
        std::snprintf(buf, sizeof buf, " frame %.9g %.9g %.9g", double(in.frame.Width),
                      double(in.frame.Height), double(in.frame.Left));
        line += buf;
        break;
    }
    }
    return line + '\n';
}

// Control bytes and DEL are shown as \xNN, so a newline in a file name becomes "\x0a" and the
// message stays on one line. Bytes from 0x80 up pass through unchanged.
std::string PrintableName(std::string_view name)
{
    std::string shown;
    for (const char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            shown += hex;
        } else {
            shown += c;
        }
    }
    return shown;
}

bool ReadScript(const std::string& path, std::string& text, std::string& error)
{
    text.clear();
    const bool stdinScript = path == "-";
    if (!stdinScript) {
        std::error_code ec;
        // A directory is refused with its own message before any open. If the check itself fails,
        // it counts as not a directory, and fopen then reports the problem.
        if (std::filesystem::is_directory(path, ec)) {
            error = PrintableName(path) + ": is a directory, not a script";
            return false;
        }
    }
    // For "-" this holds null, so fclose is never called and standard input stays open.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> owned(
        stdinScript ? nullptr : std::fopen(path.c_str(), "rb"), &std::fclose);
    std::FILE* f = stdinScript ? stdin : owned.get();
    if (!f) {
        error = PrintableName(path) + ": cannot open: " + std::strerror(errno);
        return false;
    }
    char buf[1 << 16];
    std::size_t n;
    const std::string name = stdinScript ? std::string("standard input") : PrintableName(path);
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        // Checked before appending, so the text never goes past 256 MiB. On overflow it is
        // emptied.
        if (text.size() + n > kMaxScriptBytes) {
            error = name + ": longer than 256 MiB, too long for a script";
            text.clear();
            return false;
        }
        text.append(buf, n);
    }
    // fread returns 0 both at the end and on an error; ferror tells the two apart. On an error,
    // `text` keeps the bytes read so far.
    if (std::ferror(f)) {
        error = name + ": cannot read: " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace vz::session
