// SPDX-License-Identifier: MIT
// The replay tool's pictures and clips: a PNG of a tick is the window's
// frame there, a lossless clip decodes to the raster's frames at the ticks
// it says, a clip is the same file on every run, the trace stays as it was,
// and bad input is refused in words with nothing left written.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "hardening/subprocess.h"
#include "session/options.h"
#include "session/script.h"
#include "session/session.h"
#include "support/files.h"
#include "tools/replay/caption.h"
#include "tools/replay/frames.h"

namespace vz {
namespace {

using hardening::Outcome;
using hardening::RunProgram;
using hardening::TempDir;

// Folder of the golden recordings, set at build time by VZ_GOLDEN_DIR; Golden() appends
// "/<name>.script" to it.
const std::string kGolden = VZ_GOLDEN_DIR;

// A golden recording and the options that replay it whole.
struct Recording {
    std::string path, text;
    std::vector<std::string> args;  // as its header says, with --script
    // The same words as args, parsed the way the tool parses them, so a test can read the pixel
    // size, frame width and tick count without starting the tool.
    session::Options options;
};

// Reads a golden recording and takes the tool's arguments from its header. It then appends
// --script and the file's path, so that running VZ_REPLAY_BINARY with r.args replays the whole
// recording. A parse failure is recorded as a test failure, but r is still returned with whatever
// options were parsed.
Recording Golden(const std::string& name)
{
    Recording r;
    r.path = kGolden + "/" + name + ".script";
    r.text = test::ReadFile(r.path);
    r.args = session::ReplayArguments(r.text);
    // Appended after the header's words, so --script comes last and With() can add more flags
    // after it.
    r.args.insert(r.args.end(), {"--script", r.path});
    const std::vector<std::string_view> words(r.args.begin(), r.args.end());
    std::string error;
    EXPECT_TRUE(session::ParseOptions(words, r.options, error)) << error;
    return r;
}

// Takes args by value, so the caller's vector, usually a Recording's args, is left untouched; the
// extra words go at the end, after the header's and after --script.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more)
{
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// RGB rows of a picture or of a clip's frames, as FFmpeg's own program
// decodes them.
struct Rgb {
    int width = 0, height = 0;
    std::string bytes;  // frame after frame
    // Byte offset of pixel (x, y) in a frame: ((frame × height + y) × width + x) × 3. For a 10 × 4
    // picture, frame 1 at (2, 3) is ((4 + 3) × 10 + 2) × 3 = 216.
    const std::uint8_t* At(std::size_t frame, int x, int y) const
    {
        return reinterpret_cast<const std::uint8_t*>(bytes.data()) +
               ((frame * std::size_t(height) + std::size_t(y)) * std::size_t(width) + std::size_t(x)) * 3;
    }
    // Whole frames held by the bytes, dividing by width × height × 3; zero when the size was never
    // read, which also avoids dividing by zero. A 2 × 2 clip of 36 bytes has 3 frames.
    std::size_t Frames() const { return width > 0 && height > 0 ? bytes.size() / (std::size_t(width) * height * 3) : 0; }
};

// First asks ffprobe for the first video stream's size as "width,height", then has ffmpeg write
// every frame as raw rgb24 into dir. -y overwrites an earlier decode, so one TempDir serves many
// calls. Passthrough keeps frames as stored, with none duplicated or dropped to reach a fixed
// rate, so Frames() counts the frames the tool wrote.
Rgb Decode(const std::string& file, const TempDir& dir)
{
    Rgb rgb;
    const Outcome size = RunProgram(VZ_FFPROBE, {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                                 "stream=width,height", "-of", "csv=p=0", file});
    EXPECT_EQ(size.status, 0) << size.err;
    // If the probe prints nothing usable, width and height stay 0 and Frames() reports 0.
    std::sscanf(size.out.c_str(), "%d,%d", &rgb.width, &rgb.height);
    const std::string raw = dir.Path() + "/decoded.rgb";
    const Outcome d = RunProgram(VZ_FFMPEG, {"-v", "error", "-y", "-i", file, "-fps_mode", "passthrough", "-f", "rawvideo",
                                              "-pix_fmt", "rgb24", raw});
    EXPECT_EQ(d.status, 0) << d.err;
    rgb.bytes = test::ReadFile(raw);
    return rgb;
}

// Where a frame of `rgb` first differs from `want` (RGBA), outside `skip`.
std::string FirstDifference(const Rgb& rgb, std::size_t frame, const draw::Pixels& want, const draw::DeviceRect& skip = {})
{
    // Scans row by row, so the message names the topmost, then leftmost, differing pixel. Only
    // red, green and blue are compared; the alpha of `want` is ignored. An empty skip rectangle,
    // with width or height zero, excludes no pixel.
    for (int y = 0; y < rgb.height; ++y) {
        for (int x = 0; x < rgb.width; ++x) {
            // The skip rectangle includes its left and top edges and excludes its right and bottom
            // ones.
            if (x >= skip.left && x < skip.left + skip.width && y >= skip.top && y < skip.top + skip.height)
                continue;
            const std::uint8_t* got = rgb.At(frame, x, y);
            // Beyond a narrower frame the clip is black.
            const std::uint8_t black[4] = {0, 0, 0, 255};
            // Takes the pixel from `want`'s RGBA row, 4 bytes a pixel, or black where the clip
            // frame is wider or taller than `want`.
            const std::uint8_t* w = x < want.width && y < want.height ? want.Row(y) + 4 * x : black;
            if (got[0] != w[0] || got[1] != w[1] || got[2] != w[2]) {
                std::ostringstream s;
                s << "frame " << frame << ", pixel (" << x << ", " << y << "): got (" << int(got[0]) << ", "
                  << int(got[1]) << ", " << int(got[2]) << "), want (" << int(w[0]) << ", " << int(w[1]) << ", "
                  << int(w[2]) << ")";
                return s.str();
            }
        }
    }
    // Empty means the frame matches everywhere outside `skip`.
    return {};
}

// The replay tool's trace of `r`, with nothing else asked of it.
std::string PlainTrace(const Recording& r, const std::vector<std::string>& more = {})
{
    // The trace with no picture or clip asked for. The tests require --png and --video runs to
    // print exactly this.
    const Outcome plain = RunProgram(VZ_REPLAY_BINARY, With(r.args, more));
    EXPECT_EQ(plain.status, 0) << plain.err;
    return plain.out;
}

TEST(ReplayPictures, APngIsTheWindowsFrameAtThatTick)
{
#ifndef VZ_QT_FRAME
    // Without a VZ_QT_FRAME program there is no window frame to compare against.
    GTEST_SKIP() << "built without the window";
#else
    struct Case {
        const char* golden;
        std::int64_t tick;
        const char* ratio;
    };
    // The title sheet at the load, a climb with kills and a widened window,
    // the ring and the balloon; the pictures' 1x, 2x and 3x files and a
    // fractional density between them; an exact frame with no --pixel.
    const Case cases[] = {
        {"climb-and-kills", 0, "1"},       {"climb-and-kills", 1500, "1"}, {"climb-and-kills", 2400, "2"},
        {"items-and-combat", 700, "1.5"},  {"items-and-combat", 1900, "3"}, {"exact-frames", 900, "1.25"},
        {"behind-the-title", 300, "1"},
    };
    // One folder for every case; each case overwrites frame.png, window.ppm and decoded.rgb.
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.golden) + " after " + std::to_string(c.tick) + " ticks at ratio " + c.ratio);
        const Recording r = Golden(c.golden);
        const std::string png = dir.Path() + "/frame.png", ppm = dir.Path() + "/window.ppm";
        // --final goes to both this run and PlainTrace, so the two traces are produced the same
        // way.
        const Outcome tool = RunProgram(VZ_REPLAY_BINARY, With(r.args, {"--png", std::to_string(c.tick), png,
                                                                        "--ratio", c.ratio, "--final"}));
        ASSERT_EQ(tool.status, 0) << tool.err;
        EXPECT_EQ(tool.out, PlainTrace(r, {"--final"})) << "the trace stays as it is";
        // Twips a pixel: the header's --pixel, or 15 when it gives none, the same default
        // RasterFrames uses.
        const int twips = r.options.pixel > 0 ? r.options.pixel : 15;
        // Renders the window's frame at the same tick and ratio to a binary PPM, and prints its
        // size and the score label's rectangle on stdout.
        const Outcome window = RunProgram(VZ_QT_FRAME, {"--script", r.path, "--ticks", std::to_string(c.tick), "--twips",
                                                       std::to_string(twips), "--ratio", c.ratio, "--out", ppm});
        ASSERT_EQ(window.status, 0) << window.err;
        draw::DeviceRect label;
        int width = 0, height = 0;
        const std::size_t at = window.out.find("\"label\": [");
        ASSERT_NE(at, std::string::npos) << window.out;
        // Reads width and height from the fixed start of that output; %*d skips the tick count.
        // The label, found separately, is left out of the comparison.
        std::sscanf(window.out.c_str(), "{\"ticks\": %*d, \"width\": %d, \"height\": %d", &width, &height);
        std::sscanf(window.out.c_str() + at, "\"label\": [%d, %d, %d, %d]", &label.left, &label.top, &label.width,
                    &label.height);

        const Rgb picture = Decode(png, dir);
        ASSERT_EQ(picture.width, width);
        ASSERT_EQ(picture.height, height);
        ASSERT_EQ(picture.Frames(), 1u);
        // The window's frame as RGBA; the score's glyphs are each front
        // end's own font, as between the window and the page.
        const std::string p6 = test::ReadFile(ppm);
        // A binary PPM header with maxval 255; checking it exactly guarantees the RGB bytes start
        // right after it.
        const std::string header = "P6\n" + std::to_string(width) + ' ' + std::to_string(height) + "\n255\n";
        ASSERT_EQ(p6.substr(0, header.size()), header);
        // Every byte starts at 255 so alpha is opaque; only the RGB bytes are copied over from the
        // PPM.
        draw::Pixels painted{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4, 255)};
        for (std::size_t i = 0; i < std::size_t(width) * height; ++i)
            for (int k = 0; k < 3; ++k)
                painted.bytes[i * 4 + k] = std::uint8_t(p6[header.size() + i * 3 + k]);
        EXPECT_EQ(FirstDifference(picture, 0, painted, label), "");
    }
#endif
}

// The frames the raster draws at `ticks`, in order, the score's caption
// in the tool's font.
std::vector<draw::Pixels> RasterFrames(const Recording& r, const std::vector<std::int64_t>& ticks, double ratio)
{
    std::vector<session::ScriptEvent> events;
    std::string error;
    EXPECT_TRUE(session::ParseScript(r.text, r.path, events, error)) << error;
    replay::Frames frames(r.options.pixel > 0 ? r.options.pixel : 15, ratio, r.options.Frame().Width,
                          replay::CaptionInk());
    std::vector<draw::Pixels> out;
    session::StringSink none;
    // A copy with final set, so r.options stays as parsed; the trace goes to a sink that is never
    // read.
    session::Options quiet = r.options;
    quiet.final = true;
    std::size_t next = 0;
    session::Replay(quiet, std::move(events), none, [&](const session::Session& s) {
        while (next < ticks.size() && ticks[next] == s.Ticks()) {
            out.push_back(frames.Draw(s.world(), s.frame()));
            ++next;
        }
    });
    return out;
}

TEST(ReplayClips, ALosslessClipDecodesToTheRastersFramesAtItsTicks)
{
    struct Case {
        const char* golden;
        std::int64_t from, to;
        int fps;
        const char* ratio;
        std::vector<std::int64_t> ticks;  // each frame's
    };
    // Every tick from a to b, both included: every(60, 140) is 81 ticks. The 10 fps list is
    // written out instead. Its frame k falls on tick 1000 + k × 6.4 rounded down: 1000, 1006,
    // 1012, 1019 and on to 1128, which makes 21 frames.
    const auto every = [](std::int64_t a, std::int64_t b) {
        std::vector<std::int64_t> t;
        for (; a <= b; ++a)
            t.push_back(a);
        return t;
    };
    // Every tick across several widenings (the narrower frames padded
    // black); a rate that does not divide 64; a span of one tick at 2x.
    const Case cases[] = {
        {"climb-and-kills", 60, 140, 64, "1", every(60, 140)},
        {"items-and-combat", 1000, 1130, 10, "1", {1000, 1006, 1012, 1019, 1025, 1032, 1038, 1044, 1051, 1057, 1064,
                                                   1070, 1076, 1083, 1089, 1096, 1102, 1108, 1115, 1121, 1128}},
        {"items-and-combat", 1900, 1900, 64, "2", {1900}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.golden) + " from " + std::to_string(c.from) + " to " + std::to_string(c.to) +
                     " at " + std::to_string(c.fps) + " fps");
        const Recording r = Golden(c.golden);
        const std::string clip = dir.Path() + "/clip.webm";
        const Outcome tool = RunProgram(
            VZ_REPLAY_BINARY, With(r.args, {"--video", clip, "--from", std::to_string(c.from), "--to",
                                            std::to_string(c.to), "--fps", std::to_string(c.fps), "--lossless",
                                            "--ratio", c.ratio, "--final"}));
        ASSERT_EQ(tool.status, 0) << tool.err;
        EXPECT_EQ(tool.out, PlainTrace(r, {"--final"})) << "the trace stays as it is";
        const Rgb decoded = Decode(clip, dir);
        // The expected frames come from the raster drawn in process, at the same ticks and ratio
        // as the clip.
        const std::vector<draw::Pixels> want = RasterFrames(r, c.ticks, std::stod(c.ratio));
        // One decoded frame for each listed tick, no more and no fewer.
        ASSERT_EQ(decoded.Frames(), want.size());
        int widest = 0;
        for (std::size_t k = 0; k < want.size(); ++k) {
            widest = std::max(widest, want[k].width);
            // Narrower frames are checked against black beyond their width; the ASSERT stops at
            // the first bad frame.
            ASSERT_EQ(FirstDifference(decoded, k, want[k]), "");
        }
        EXPECT_EQ(decoded.width, widest) << "the clip takes the widest frame's size";
    }
}

// Each mode, lossy and then lossless, writes the same span twice, to a.webm and to b.webm. The two
// files must be byte-identical, and writing them must leave the trace unchanged.
TEST(ReplayClips, AClipIsTheSameFileOnEveryRun)
{
    const Recording r = Golden("climb-and-kills");
    TempDir dir;
    for (const bool lossless : {false, true}) {
        std::vector<std::string> files;
        for (const char* name : {"a.webm", "b.webm"}) {
            files.push_back(dir.Path() + "/" + name);
            // No --fps, so the tool's default rate applies; the 101 frames checked below for ticks
            // 2000 to 2100 come to one frame a tick.
            std::vector<std::string> args = With(r.args, {"--video", files.back(), "--from", "2000", "--to", "2100"});
            if (lossless)
                args.push_back("--lossless");
            const Outcome run = RunProgram(VZ_REPLAY_BINARY, args);
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.out, PlainTrace(r)) << "every line of the trace, as without --video";
        }
        const std::string a = test::ReadFile(files[0]);
        // A floor on the size, so two empty or trivial files cannot pass the comparison below.
        EXPECT_GT(a.size(), 1000u);
        // EXPECT_TRUE rather than EXPECT_EQ, so a failure does not print both binary files.
        EXPECT_TRUE(a == test::ReadFile(files[1])) << (lossless ? "lossless" : "lossy") << " clips differ";
        // The file must carry no encoder version tag, so its bytes do not change with the FFmpeg
        // build that wrote them.
        EXPECT_EQ(a.find("Lavc5"), std::string::npos) << "no encoder version in the file";
        EXPECT_EQ(Decode(files[0], dir).Frames(), 101u);
    }
}

TEST(ReplayShots, BadInputIsRefusedInWordsWithNothingWritten)
{
    TempDir dir;
    const Recording r = Golden("climb-and-kills");  // 2900 ticks
    const std::string out = dir.Path() + "/out", other = dir.Path() + "/other";
    // A script whose only event is an Exit at tick 10; with --ticks 100 it checks requests that
    // fall after the game has ended.
    const std::string exits = dir.Write("exits.script", "10 menu-exit\n");
    // An existing directory to name as the clip, for the "Is a directory" case.
    std::filesystem::create_directory(dir.Path() + "/a-directory");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string words;
    };
    // Status 2 is input refused before anything is written; status 1 is a write that failed.
    const std::vector<Case> cases = {
        {{"--png", "2901", out}, 2, "--png: tick 2901 is past the last tick run (--ticks 2900)"},
        {{"--png", "-1", out}, 2, "--png: expected a tick"},
        {{"--png", "5"}, 2, "--png: missing argument"},
        {{"--video", out, "--from", "400", "--to", "399"}, 2, "--from: tick 400 is after the clip's last tick 399"},
        {{"--video", out, "--to", "2901"}, 2, "--to: tick 2901 is past the last tick run (--ticks 2900)"},
        {{"--video", out, "--fps", "0"}, 2, "--fps: expected frames a second from 1 to 64, got '0'"},
        {{"--video", out, "--fps", "65"}, 2, "--fps: expected frames a second from 1 to 64, got '65'"},
        {{"--video", out, "--fps", "2.5"}, 2, "--fps: expected frames a second"},
        {{"--png", "5", out, "--ratio", "0"}, 2, "--ratio: expected device pixels a pixel"},
        {{"--png", "5", out, "--ratio", "nan"}, 2, "--ratio: expected device pixels a pixel"},
        {{"--png", "5", out, "--ratio", "9"}, 2, "--ratio: expected device pixels a pixel"},
        {{"--from", "5"}, 2, "--from: only with --video"},
        {{"--lossless", "--png", "5", out}, 2, "--lossless: only with --video"},
        {{"--ratio", "2"}, 2, "--ratio: only with --png or --video"},
        {{"--png", "5", out, "--video", out}, 2, "--png and --video name the same file"},
        {{"--png", "5", r.path}, 2, "is the script replayed"},
        {{"--png", "5", dir.Path() + "/no-such-folder/x.png"}, 2, "cannot write " + dir.Path() + "/no-such-folder/x.png: No such file or directory"},
        {{"--video", dir.Path() + "/a-directory"}, 2, "cannot write " + dir.Path() + "/a-directory: Is a directory"},
        {{"--png", "5", out, "--pixel", "1", "--ratio", "8"}, 2, "a frame of 43920 x 93600 pixels is too large"},
        {{"--png", "20", out, "--script", exits, "--ticks", "100"}, 2, "--png: the game ends after 10 ticks (its Exit), before tick 20"},
        {{"--video", out, "--from", "11", "--script", exits, "--ticks", "100"}, 2, "--from: the game ends after 10 ticks"},
        // A disk that fills: said, and a device is never removed.
        {{"--png", "5", "/dev/full"}, 1, "cannot write /dev/full: No space left on device"},
        {{"--video", "/dev/full", "--to", "5"}, 1, "cannot write /dev/full"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args)
            shown += a + ' ';
        SCOPED_TRACE(shown);
        // Removed before each case, so the check at the end of the loop sees only this run's
        // output.
        std::filesystem::remove(out);
        const Outcome run = RunProgram(VZ_REPLAY_BINARY, With(r.args, c.args));
        EXPECT_EQ(run.status, c.status);
        // A substring match, so a case may give just the start of a longer message.
        EXPECT_NE(run.err.find(c.words), std::string::npos) << run.err;
        // Only refused input must print no trace; in a failed write the trace may already be out.
        if (c.status == 2) {
            EXPECT_EQ(run.out, "") << "nothing printed";
        }
        EXPECT_FALSE(std::filesystem::exists(out)) << "nothing left written";
    }
    // Failing to write the device did not remove it.
    EXPECT_TRUE(std::filesystem::exists("/dev/full"));
    // The case naming the script as output left the script in place.
    EXPECT_TRUE(std::filesystem::exists(r.path));

    // A player's file of the same name is not lost to input refused.
    std::FILE* f = std::fopen(other.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("kept", f);
    std::fclose(f);
    const Outcome refused =
        RunProgram(VZ_REPLAY_BINARY, With(r.args, {"--png", "20", other, "--script", exits, "--ticks", "100"}));
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(test::ReadFile(other), "kept");
}

}  // namespace
}  // namespace vz
