// SPDX-License-Identifier: MIT
#include "tools/replay/shots.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "draw/draw_list.h"
#include "session/session.h"
#include "session/words.h"
#include "tools/replay/run.h"

#if VZ_CLIPS
#include "tools/replay/caption.h"
#include "tools/replay/frames.h"
#include "tools/replay/media.h"
#endif

namespace vz::replay {
namespace {

// A decimal such as 2 or 1.25 in [0.5, 8]: digits and one point, nothing
// else (strtod: some standard libraries have no from_chars for doubles).
bool ParseRatio(std::string_view s, double& out)
{
    // Only digits and at most one point get past here, so signs, exponents and words that strtod
    // would accept never reach it; "1." reads as 1 and ".5" as 0.5, while a lone "." passes both
    // character tests and is caught on its own.
    if (s.empty() || s.size() > 32 || std::count(s.begin(), s.end(), '.') > 1 ||
        !std::all_of(s.begin(), s.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); }) ||
        s == ".")
        return false;
    // strtod needs a terminated string, which a string_view need not be.
    const std::string text(s);
    const double v = std::strtod(text.c_str(), nullptr);
    // Both bounds are inclusive: "0.5" and "8" pass, "0.4" and "8.01" fail.
    if (!(v >= 0.5 && v <= 8))
        return false;
    out = v;
    return true;
}

// Whether two names are one file, or would be once written.
bool SameFile(const std::string& a, const std::string& b)
{
    // equivalent reports false, with `ec` set, when either file does not exist yet, as an output
    // not yet written.
    std::error_code ec;
    if (std::filesystem::equivalent(a, b, ec))
        return true;
    // The fallback compares normalised paths, so "out/a.png" and "out/./a.png" count as one file
    // even before either exists.
    const auto ca = std::filesystem::weakly_canonical(a, ec);
    const auto cb = std::filesystem::weakly_canonical(b, ec);
    return !ec && ca == cb;
}

}  // namespace

// Decided when the tool is built, not at run time.
bool CanShoot()
{
#if VZ_CLIPS
    return true;
#else
    return false;
#endif
}

// Returns how many arguments the option took with its values (3, 2 or 1), 0 when args[i] is not
// one of these options so the caller can try others, and -1 with `error` set.
int ParseShotOption(const std::vector<std::string_view>& args, std::size_t i, ShotOptions& out, std::string& error)
{
    const std::string_view a = args[i];
    // True when n values follow args[i]: with 3 arguments and i = 1, need(2) fails because 1 + 2
    // is not below 3.
    const auto need = [&](std::size_t n) {
        if (i + n < args.size())
            return true;
        error = std::string(a) + ": missing argument";
        return false;
    };
    // Always -1, so each branch can return its result directly.
    const auto bad = [&](std::string_view arg, std::string_view range) {
        error = std::string(a) + ": expected " + std::string(range) + ", got " + session::Quote(arg);
        return -1;
    };
    std::int64_t tick = 0;
    if (a == "--png") {
        if (!need(2))
            return -1;
        if (!session::ParseWhole<std::int64_t>(args[i + 1], 0, session::kMaxTick, tick))
            return bad(args[i + 1], "a tick from 0 to 2147483647");
        // Only an empty name is refused here; whether the file can be written is found out only
        // when it is opened.
        if (args[i + 2].empty())
            return bad(args[i + 2], "a file name");
        out.pngTick = tick;
        out.png = std::string(args[i + 2]);
        return 3;
    }
    if (a == "--video") {
        if (!need(1))
            return -1;
        if (args[i + 1].empty())
            return bad(args[i + 1], "a file name");
        out.video = std::string(args[i + 1]);
        return 2;
    }
    // Both ends of the clip share one parse; which field is set depends on the option's name.
    if (a == "--from" || a == "--to") {
        if (!need(1))
            return -1;
        if (!session::ParseWhole<std::int64_t>(args[i + 1], 0, session::kMaxTick, tick))
            return bad(args[i + 1], "a tick from 0 to 2147483647");
        (a == "--from" ? out.from : out.to) = tick;
        return 2;
    }
    if (a == "--fps") {
        int fps = 0;
        if (!need(1))
            return -1;
        // 64 is the most, which is one frame for each tick at 64 ticks a second.
        if (!session::ParseWhole(args[i + 1], 1, 64, fps))
            return bad(args[i + 1], "frames a second from 1 to 64");
        out.fps = fps;
        return 2;
    }
    if (a == "--ratio") {
        double ratio = 0;
        if (!need(1))
            return -1;
        if (!ParseRatio(args[i + 1], ratio))
            return bad(args[i + 1], "device pixels a pixel, a decimal from 0.5 to 8");
        out.ratio = ratio;
        return 2;
    }
    // A flag with no value, so only the option itself is taken.
    if (a == "--lossless") {
        out.lossless = true;
        return 1;
    }
    // Not a shot option: the caller goes on to the replay's own options.
    return 0;
}

bool CheckShots(const session::Options& options, const ShotOptions& shots, std::string& error)
{
    // With no shot options, every build passes, including one that cannot shoot.
    if (!shots.Any())
        return true;
    if (!CanShoot()) {
        error = "this build of vodevevizer-replay writes no pictures or clips: it was built without FFmpeg";
        return false;
    }
    // --from, --to, --fps and --lossless shape only a clip, so each of them is refused without
    // --video.
    if (!shots.video) {
        for (const auto& [given, name] : {std::pair{shots.from.has_value(), "--from"}, {shots.to.has_value(), "--to"},
                                          {shots.fps.has_value(), "--fps"}, {shots.lossless, "--lossless"}}) {
            if (given) {
                error = std::string(name) + ": only with --video";
                return false;
            }
        }
    }
    // --ratio scales the drawn pictures, so it needs a picture or a clip to act on.
    if (shots.ratio && !shots.pngTick && !shots.video) {
        error = "--ratio: only with --png or --video";
        return false;
    }
    const std::string ticks = std::to_string(options.ticks);
    if (shots.pngTick && *shots.pngTick > options.ticks) {
        error = "--png: tick " + std::to_string(*shots.pngTick) + " is past the last tick run (--ticks " + ticks + ")";
        return false;
    }
    if (shots.video) {
        // The defaults span the whole run: from tick 0 up to the last tick run.
        const std::int64_t from = shots.from.value_or(0), to = shots.to.value_or(options.ticks);
        if (to > options.ticks) {
            error = "--to: tick " + std::to_string(to) + " is past the last tick run (--ticks " + ticks + ")";
            return false;
        }
        // from equal to to is allowed, and gives a clip of one frame.
        if (from > to) {
            error = "--from: tick " + std::to_string(from) + " is after the clip's last tick " + std::to_string(to);
            return false;
        }
    }
    // Each entry pairs an option with the file it writes, so the messages below can name the
    // option.
    std::vector<std::pair<std::string, std::string>> written;
    if (shots.pngTick)
        written.emplace_back("--png", shots.png);
    if (shots.video)
        written.emplace_back("--video", *shots.video);
    // Only when both a picture and a clip are asked for can they collide.
    if (written.size() == 2 && SameFile(written[0].second, written[1].second)) {
        error = "--png and --video name the same file, " + session::Quote(shots.png);
        return false;
    }
    for (const auto& [option, name] : written) {
        // "-" is standard input, which has no file that an output could overwrite.
        if (options.script && *options.script != "-" && SameFile(*options.script, name)) {
            error = option + ": " + session::Quote(name) + " is the script replayed";
            return false;
        }
    }
    return true;
}

#if VZ_CLIPS

namespace {

// The largest picture or clip side, device pixels: far beyond any screen,
// and well within what VP9 and memory hold.
constexpr int kMostPixels = 16384;

// Takes the first pass's trace lines and drops them; the real trace is written only by the second
// pass.
class Discard final : public session::LineSink {
public:
    void Write(std::string_view) override {}
};

// Exit status 2: the input cannot be shot, and nothing has been written yet.
int Refuse(const std::string& why)
{
    std::fprintf(stderr, "vodevevizer-replay: %s\n", why.c_str());
    return 2;
}

// Exit status 1: writing failed part way.
int Fail(const std::string& why)
{
    std::fprintf(stderr, "vodevevizer-replay: %s\n", why.c_str());
    return 1;
}

}  // namespace

int RunWithShots(const session::Options& options, const ShotOptions& shots, std::vector<session::ScriptEvent> events,
                 std::FILE* out)
{
    // A --pixel of 0 keeps the frame exact, and the drawing then uses the default twips a pixel.
    const int twips = options.pixel > 0 ? options.pixel : draw::kTwipsPerPixel;
    const double ratio = shots.ratio.value_or(1);
    const float loadWidth = options.Frame().Width;
    const std::int64_t from = shots.from.value_or(0), to = shots.to.value_or(options.ticks);
    const int fps = shots.Fps();
    // The tick frame k of the clip shows: the game at k / fps seconds.
    const auto frameTick = [&](std::int64_t k) { return from + k * 64 / fps; };

    // First the rules alone, which are quick: where the game ends, and how
    // large the clip's frames get (the window widens as the score climbs).
    std::int64_t last = 0;
    int width = 0, height = 0, pngWidth = 0, pngHeight = 0;
    {
        Frames sizes(twips, ratio, loadWidth);
        session::Options quiet = options;
        quiet.final = true;
        // The first pass stops at the last tick any shot needs, never later than the second pass
        // will draw.
        quiet.ticks = std::max(shots.pngTick.value_or(0), shots.video ? to : 0);
        Discard none;
        std::int64_t k = 0;
        // After the replay, `last` holds the final tick reached, which is earlier than asked when
        // the game chose Exit.
        session::Replay(quiet, events, none, [&](const session::Session& s) {
            last = s.Ticks();
            const bool shot = shots.pngTick == last;
            // k moves on only when a clip frame is taken, so the next frame's tick is known in
            // advance.
            const bool framed = shots.video && last == frameTick(k) && last <= to;
            if (!shot && !framed)
                return;
            const draw::DeviceRect device = sizes.List(s.world(), s.frame()).device;
            if (shot)
                pngWidth = device.width, pngHeight = device.height;
            if (framed) {
                // The clip gets one size for all its frames: the largest width and height over all
                // of them.
                width = std::max(width, device.width);
                height = std::max(height, device.height);
                ++k;
            }
        });
    }
    // A shot past `last` can never be drawn, because the game ended first.
    if (shots.pngTick && *shots.pngTick > last)
        return Refuse("--png: the game ends after " + std::to_string(last) + " ticks (its Exit), before tick " +
                      std::to_string(*shots.pngTick));
    if (shots.video && from > last)
        return Refuse("--from: the game ends after " + std::to_string(last) + " ticks (its Exit), before tick " +
                      std::to_string(from));
    // An absent picture or clip leaves its size at 0 x 0, which passes.
    for (const auto& [w, h] : {std::pair{pngWidth, pngHeight}, {width, height}}) {
        if (w > kMostPixels || h > kMostPixels)
            return Refuse("a frame of " + std::to_string(w) + " x " + std::to_string(h) +
                          " pixels is too large (at most " + std::to_string(kMostPixels) +
                          " a side): take a larger --pixel or a smaller --ratio");
    }
    // Only now is a file opened: input refused never empties one the player had.
    std::string error;
    OutputFile png, clip;
    // A file that cannot be opened is refused input (2), since nothing has been written to it.
    if ((shots.pngTick && !png.Open(shots.png, error)) || (shots.video && !clip.Open(*shots.video, error)))
        return Refuse(error);
    // A warning rather than an error: the clip simply has fewer frames than --to asked for.
    if (shots.video && to > last)
        std::fprintf(stderr, "vodevevizer-replay: the game ends after %lld ticks (its Exit): the clip ends there\n",
                     static_cast<long long>(last));

    ClipWriter writer;
    // The encoder is given the largest frame size found by the first pass.
    if (shots.video && !writer.Start(clip, {width, height, fps, shots.lossless}, error))
        return Fail(error);

    // The second pass runs with the real options and writes the real trace, drawing only the ticks
    // chosen as in the first pass.
    Frames frames(twips, ratio, loadWidth, CaptionInk());
    StreamSink trace(out);
    std::string failure;
    std::int64_t k = 0;
    session::Replay(options, std::move(events), trace, [&](const session::Session& s) {
        const std::int64_t t = s.Ticks();
        const bool shot = shots.pngTick == t;
        const bool framed = shots.video && t == frameTick(k) && t <= to;
        // A failure is sticky: once one is set, no later tick is drawn or written.
        if (!failure.empty() || (!shot && !framed))
            return;
        const draw::Pixels& pixels = frames.Draw(s.world(), s.frame());
        if (!frames.PictureError().empty()) {
            failure = "cannot read the game's picture " + frames.PictureError();
            return;
        }
        // When the picture cannot be written, the frame for this tick is skipped too.
        if (shot && !WritePng(pixels, png, failure))
            return;
        // k advances only when Add succeeds.
        if (framed && writer.Add(pixels, failure))
            ++k;
    });
    // The clip is closed only when every frame went in.
    if (failure.empty() && shots.video)
        writer.Finish(failure);
    if (!failure.empty())
        return Fail(failure);
    // The trace is checked last, so a failed picture or clip is what gets reported when both fail.
    if (!trace.Finish())
        return Fail(std::string("cannot write the trace: ") + std::strerror(errno));
    return 0;
}

#else

// Gives the same exit status (2) as refused input, since nothing can be shot in this build.
int RunWithShots(const session::Options&, const ShotOptions&, std::vector<session::ScriptEvent>, std::FILE*)
{
    std::fprintf(stderr, "vodevevizer-replay: this build writes no pictures or clips: it was built without FFmpeg\n");
    return 2;
}

#endif

}  // namespace vz::replay
