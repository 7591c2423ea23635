// SPDX-License-Identifier: MIT
// The page's door into the game: a few plain C functions over one WebGame,
// called from vodevevizer-page.js. Times are the game's milliseconds (the
// page's performance.now(), faster while a recording replays at speed);
// every door returns how long the page may sleep, or -1 until it tells of
// something. Texts cross as UTF-8 in the module's memory, each in a buffer
// of its own that lives until that text is asked for again.
#include <emscripten.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "core/flow.h"
#include "core/numeric.h"
#include "web/web_game.h"

namespace {

using vz::web::WebGame;

// The page draws the caption with the browser's fonts.
EM_JS(void, DrawCaption, (const char* text, int fontPx, int width, int height, std::uint8_t* coverage), {
    Module.drawCaption(UTF8ToString(text), fontPx, width, height, coverage);
});

std::unique_ptr<WebGame> game;
std::string errorText, recordingText, captionText, traceText, digestText;
std::int32_t facts[19];
std::vector<std::int32_t> painted;

WebGame::TimePoint At(double ms)
{
    if (!std::isfinite(ms))
        ms = 0;
    return WebGame::TimePoint(std::chrono::duration_cast<WebGame::TimePoint::duration>(
        std::chrono::duration<double, std::milli>(ms)));
}

int Sleep(WebGame::NextWake next) { return next.value_or(-1); }

}  // namespace

extern "C" {

// What the page and the game must agree on, said here once: [0..3] the key
// codes of Left, Up, Right and Space, [4] how many pictures there are, [5]
// the largest scale their files come in, [6] the fewest twips a pixel the
// page draws at, [7] the most, [8] the pixels the frame adds to the client
// area's width.
EMSCRIPTEN_KEEPALIVE const std::int32_t* vz_constants()
{
    static const std::int32_t constants[] = {vz::kKeyLeft,
                                             vz::kKeyUp,
                                             vz::kKeyRight,
                                             vz::kKeySpace,
                                             vz::web::PictureStore::kPictures,
                                             vz::web::PictureStore::kScales,
                                             WebGame::kFewestTwips,
                                             WebGame::kMostTwips,
                                             WebGame::kSidePixels};
    return constants;
}

// A picture's name, as its files and the pictures' layout name it.
EMSCRIPTEN_KEEPALIVE const char* vz_picture_name(int picture)
{
    if (picture < 0 || picture >= vz::web::PictureStore::kPictures)
        return "";
    return vz::draw::FileOf(static_cast<vz::Picture>(picture)).stem;
}

// The fewest twips a pixel at which the game fits a room of that many
// logical pixels.
EMSCRIPTEN_KEEPALIVE int vz_fit_twips(int width, int height) { return WebGame::FitTwips(width, height); }

// A new game: live, or replaying `script` (named `name`) when it is not
// null; of its trace `keepTrace` keeps nothing (0), the last lines and a
// digest of all (1) or the whole trace (2); closed after `closeAfter`
// ticks unless that is negative. 0 when the recording cannot be played,
// and vz_error() says why.
EMSCRIPTEN_KEEPALIVE int vz_new(const char* script, const char* name, int keepTrace, double closeAfter)
{
    game.reset();
    WebGame::Options options;
    if (keepTrace == 1)
        options.trace = vz::web::TraceKeeper::Keep::Last;
    else if (keepTrace == 2)
        options.trace = vz::web::TraceKeeper::Keep::All;
    if (closeAfter >= 0 && std::isfinite(closeAfter))
        options.closeAfter = static_cast<std::int64_t>(closeAfter);
    if (script) {
        vz::session::Playback replay;
        if (!vz::session::ParsePlayback(script, name ? name : "", replay, errorText))
            return 0;
        options.replay = std::move(replay);
    }
    game = std::make_unique<WebGame>(std::move(options),
                                     [](const vz::draw::DrawItem& label, std::vector<std::uint8_t>& coverage) {
                                         DrawCaption(label.text.c_str(), label.fontPx, label.box.width,
                                                     label.box.height, coverage.data());
                                     });
    return 1;
}

// Whether `script` (named `name`) is a recording the game can replay,
// leaving the game in play as it is: 0 when not, and vz_error() says why.
EMSCRIPTEN_KEEPALIVE int vz_check(const char* script, const char* name)
{
    vz::session::Playback replay;
    return vz::session::ParsePlayback(script ? script : "", name ? name : "", replay, errorText) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* vz_error() { return errorText.c_str(); }

EMSCRIPTEN_KEEPALIVE void vz_view(int twipsPerPixel, double ratio) { game->View(twipsPerPixel, ratio); }

// Which files of a picture a view needs: bit k - 1 for k x.
EMSCRIPTEN_KEEPALIVE int vz_needs(int picture, int twipsPerPixel, double ratio)
{
    return game->Needs(static_cast<vz::Picture>(picture), twipsPerPixel, ratio);
}

EMSCRIPTEN_KEEPALIVE void vz_picture(int picture, int scale, int width, int height, const std::uint8_t* rgba)
{
    game->GivePicture(static_cast<vz::Picture>(picture), scale, width, height, rgba);
}

EMSCRIPTEN_KEEPALIVE int vz_load(int pageWidth, double ms) { return Sleep(game->Load(pageWidth, At(ms))); }

EMSCRIPTEN_KEEPALIVE int vz_wake(double ms) { return Sleep(game->Host().Wake(At(ms))); }

EMSCRIPTEN_KEEPALIVE int vz_next_wake(double ms) { return Sleep(game->Host().NextWakeFrom(At(ms))); }

// A key's stamp tells its events apart, in the page's milliseconds.
EMSCRIPTEN_KEEPALIVE int vz_key(int code, int down, double stampMs, double ms)
{
    const auto stamp = static_cast<std::uint64_t>(std::llround(std::fabs(stampMs) * 1000));
    vz::host::Host& h = game->Host();
    return Sleep(down ? h.KeyDown(code, stamp, At(ms)) : h.KeyUp(code, stamp, At(ms)));
}

// 0 Start, 1 "Start New Game", 2 "Exit".
EMSCRIPTEN_KEEPALIVE int vz_command(int what, double ms)
{
    const vz::Input::Kind kinds[] = {vz::Input::Kind::Start, vz::Input::Kind::MenuStart, vz::Input::Kind::MenuExit};
    if (what < 0 || what >= 3)
        return vz_next_wake(ms);
    return Sleep(game->Host().Command(kinds[what], At(ms)));
}

// The device tilted sideways (degrees, left negative; kind 0) or a game
// pad's stick pushed (-1 to 1; kind 1): Left and Right as keys.
EMSCRIPTEN_KEEPALIVE int vz_lean(int kind, double value, double ms)
{
    const auto source = kind == 0 ? vz::host::Host::Lean::Tilt : vz::host::Host::Lean::Stick;
    return Sleep(game->Host().Leaned(source, value, At(ms)));
}

EMSCRIPTEN_KEEPALIVE int vz_focus_lost(double ms) { return Sleep(game->Host().FocusLost(At(ms))); }

EMSCRIPTEN_KEEPALIVE int vz_notice_closed(double ms) { return Sleep(game->Host().NoticeClosed(At(ms))); }

// The player stops the recording that replays and plays on from here.
EMSCRIPTEN_KEEPALIVE int vz_take_over(double ms) { return Sleep(game->Host().TakeOver(At(ms))); }

// How many ticks the recording replayed runs, as far as it says: where it
// says it ended, else its last event's tick; -1 without one.
EMSCRIPTEN_KEEPALIVE double vz_replay_length() { return game ? double(game->ReplayLength()) : -1; }

// The notice box's text while it is up, or null.
EMSCRIPTEN_KEEPALIVE const char* vz_notice()
{
    return game->NoticeUp() ? game->Host().NoticeText().c_str() : nullptr;
}

// What the page shows around the frame: [0] client width, [1] height
// (logical pixels), [2] frame width, [3] height (device pixels), [4] the
// Start button shown, [5..8] its left, top, width, height (logical pixels),
// [9] closed, [10] a recording replaying, [11] resting, [12] loaded,
// [13..15] the stage colour, [16] the notice box up, [17] a game in play
// (one that a pause would stop), [18] something to paint.
EMSCRIPTEN_KEEPALIVE const std::int32_t* vz_facts()
{
    const WebGame& g = *game;
    const vz::host::Host& h = g.Host();
    const vz::draw::DeviceRect start = g.StartButton();
    const vz::draw::DrawList& shown = h.Shown();
    const std::int32_t f[] = {g.ViewArea().width,  g.ViewArea().height, shown.device.width, shown.device.height,
                              h.world().cmdStart.Visible, start.left,   start.top,          start.width,
                              start.height,        h.Closed(),          h.Replaying(),      h.Resting(),
                              h.Loaded(),          shown.background.r,  shown.background.g, shown.background.b,
                              h.NoticeUp(),        h.world().state.GameMode == vz::kPlaying &&
                                                       !vz::IsTrue(h.world().state.PlayerDead),
                              g.PaintPending()};
    std::copy(std::begin(f), std::end(f), facts);
    return facts;
}

// Paints what changed, everything when the canvas is `blank` (new, or
// resized); returns how many rectangles were painted, whose left, top,
// width and height (device pixels) vz_painted() holds in turn.
EMSCRIPTEN_KEEPALIVE int vz_paint(int blank)
{
    painted.clear();
    for (const vz::draw::DeviceRect& r : game->Paint(blank != 0))
        painted.insert(painted.end(), {r.left, r.top, r.width, r.height});
    return static_cast<int>(painted.size() / 4);
}

EMSCRIPTEN_KEEPALIVE const std::int32_t* vz_painted() { return painted.data(); }

// The frame's pixels, RGBA, opaque.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* vz_frame() { return game->Pixels().bytes.data(); }

EMSCRIPTEN_KEEPALIVE const char* vz_recording()
{
    recordingText = game ? game->Recording() : std::string();
    return recordingText.c_str();
}

// The trace kept: vz_trace_size() makes it a text and says its length in
// bytes, vz_trace() where that text lies.
EMSCRIPTEN_KEEPALIVE double vz_trace_size()
{
    traceText = game && game->Trace() ? game->Trace()->Text() : std::string();
    return double(traceText.size());
}
EMSCRIPTEN_KEEPALIVE const char* vz_trace() { return traceText.c_str(); }

// How many trace lines were written in all, and the digest of them all:
// 16 hex digits of FNV-1a 64.
EMSCRIPTEN_KEEPALIVE double vz_trace_lines() { return game && game->Trace() ? double(game->Trace()->Lines()) : 0; }
EMSCRIPTEN_KEEPALIVE const char* vz_trace_digest()
{
    char hex[17] = "";
    if (game && game->Trace())
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(game->Trace()->Digest()));
    digestText = hex;
    return digestText.c_str();
}

EMSCRIPTEN_KEEPALIVE double vz_ticks() { return game ? double(game->Host().Ticks()) : 0; }

EMSCRIPTEN_KEEPALIVE const char* vz_caption()
{
    captionText = game ? game->Host().world().lblScore.Caption : std::string();
    return captionText.c_str();
}

}  // extern "C"
