// SPDX-License-Identifier: MIT
// The page's door into the game: a few plain C functions over one WebGame,
// called from vodevevizer-page.js. Times are the page's milliseconds
// (performance.now()); texts cross as UTF-8 in the module's memory.
#include <emscripten.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "web/web_game.h"

namespace {

using vz::web::WebGame;

// The page draws the caption with the browser's fonts.
EM_JS(void, DrawCaption, (const char* text, int fontPx, int width, int height, std::uint8_t* coverage), {
    Module.drawCaption(UTF8ToString(text), fontPx, width, height, coverage);
});

std::unique_ptr<WebGame> game;
std::string text;  // the last text handed out
std::int32_t facts[16];
std::vector<std::int32_t> painted;

WebGame& Game()
{
    if (!game) {
        game = std::make_unique<WebGame>([](const vz::view::DrawItem& label, std::vector<std::uint8_t>& coverage) {
            DrawCaption(label.text.c_str(), label.fontPx, label.box.width, label.box.height, coverage.data());
        });
    }
    return *game;
}

WebGame::TimePoint At(double ms)
{
    if (!std::isfinite(ms))
        ms = 0;
    return WebGame::TimePoint(std::chrono::duration_cast<WebGame::TimePoint::duration>(
        std::chrono::duration<double, std::milli>(ms)));
}

}  // namespace

extern "C" {

// A new game, before anything else.
EMSCRIPTEN_KEEPALIVE void vz_new() { game.reset(); }

// A recording to play; 0 when it cannot be played, and vz_text() says why.
EMSCRIPTEN_KEEPALIVE int vz_play(const char* script, const char* name)
{
    return Game().Play(script, name, text) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void vz_keep_trace() { Game().KeepTrace(); }

EMSCRIPTEN_KEEPALIVE void vz_end_after(double ticks) { Game().EndAfter(static_cast<std::int64_t>(ticks)); }

EMSCRIPTEN_KEEPALIVE void vz_view(int twipsPerPixel, double ratio) { Game().View(twipsPerPixel, ratio); }

// Which files of a picture a view needs: bit k - 1 for k x.
EMSCRIPTEN_KEEPALIVE int vz_needs(int picture, int twipsPerPixel, double ratio)
{
    return Game().Needs(static_cast<vz::Picture>(picture), twipsPerPixel, ratio);
}

EMSCRIPTEN_KEEPALIVE void vz_picture(int picture, int scale, int width, int height, const std::uint8_t* rgba)
{
    Game().GivePicture(static_cast<vz::Picture>(picture), scale, width, height, rgba);
}

EMSCRIPTEN_KEEPALIVE void vz_load(int twipsPerPixel, int leftPixels)
{
    Game().Load(WebGame::LiveFrame(twipsPerPixel, leftPixels), twipsPerPixel);
}

EMSCRIPTEN_KEEPALIVE void vz_start(double ms) { Game().Start(At(ms)); }

// How long the page may sleep, or -1 while no tick may run.
EMSCRIPTEN_KEEPALIVE int vz_pulse(double ms) { return Game().Pulse(At(ms)).value_or(-1); }

// How long the page may sleep from now, after an input, or -1.
EMSCRIPTEN_KEEPALIVE int vz_wake(double ms) { return Game().WakeIn(At(ms)).value_or(-1); }

EMSCRIPTEN_KEEPALIVE void vz_key(int code, int down, double stampMs, double ms)
{
    const auto stamp = static_cast<std::uint64_t>(std::llround(std::fabs(stampMs) * 1000));
    Game().Key(code, down != 0, stamp, At(ms));
}

// 0 Start, 1 "Start New Game", 2 "Exit".
EMSCRIPTEN_KEEPALIVE void vz_click(int what, double ms)
{
    const vz::Input::Kind kinds[] = {vz::Input::Kind::Start, vz::Input::Kind::MenuStart, vz::Input::Kind::MenuExit};
    if (what >= 0 && what < 3)
        Game().Click(kinds[what], At(ms));
}

EMSCRIPTEN_KEEPALIVE void vz_lost_focus(double ms) { Game().LostFocus(At(ms)); }

// The open notice box's text, or null.
EMSCRIPTEN_KEEPALIVE const char* vz_notice()
{
    return Game().NoticeOpen() ? Game().NoticeText().c_str() : nullptr;
}

EMSCRIPTEN_KEEPALIVE void vz_close_notice(double ms) { Game().CloseNotice(At(ms)); }

// What the page shows around the frame: [0] client width, [1] height
// (logical pixels), [2] frame width, [3] height (device pixels), [4] the
// Start button shown, [5..8] its left, top, width, height (logical pixels),
// [9] closed, [10] a recording playing, [11] resting, [12] loaded, [13..15]
// the stage colour.
EMSCRIPTEN_KEEPALIVE const std::int32_t* vz_facts()
{
    WebGame& g = Game();
    const vz::view::DeviceRect start = g.StartButton();
    const std::int32_t f[] = {g.Area().width,       g.Area().height, g.Shown().device.width, g.Shown().device.height,
                              g.StartShown(),       start.left,      start.top,              start.width,
                              start.height,         g.Closed(),      g.Playing(),            g.Resting(),
                              g.Loaded(),           g.Shown().background.r, g.Shown().background.g,
                              g.Shown().background.b};
    std::copy(std::begin(f), std::end(f), facts);
    return facts;
}

// Paints what changed; returns how many rectangles were painted, whose
// left, top, width and height (device pixels) vz_painted() holds in turn.
EMSCRIPTEN_KEEPALIVE int vz_paint()
{
    painted.clear();
    for (const vz::view::DeviceRect& r : Game().Paint())
        painted.insert(painted.end(), {r.left, r.top, r.width, r.height});
    return static_cast<int>(painted.size() / 4);
}

EMSCRIPTEN_KEEPALIVE const std::int32_t* vz_painted() { return painted.data(); }

// The frame's pixels, RGBA, opaque.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* vz_frame() { return Game().Frame().bytes.data(); }

EMSCRIPTEN_KEEPALIVE const char* vz_recording()
{
    text = Game().Recording();
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* vz_trace() { return Game().Trace().data(); }
EMSCRIPTEN_KEEPALIVE double vz_trace_size() { return double(Game().Trace().size()); }

EMSCRIPTEN_KEEPALIVE double vz_ticks() { return double(Game().Ticks()); }

EMSCRIPTEN_KEEPALIVE const char* vz_caption()
{
    text = Game().world().lblScore.Caption;
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* vz_text() { return text.c_str(); }

}  // extern "C"
