// SPDX-License-Identifier: MIT
// What the page calls in the game: a few plain C functions over one
// embed::Game. Times are the page's performance.now() milliseconds; each
// call that tells the game something returns how long the page may sleep,
// or -1 until it tells of something more. What the call made happen comes
// back as events, pushed onto Module.events before it returns. Texts cross
// as UTF-8 in the module's memory, each in a buffer of its own that lives
// until that text is asked for again.
#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "core/flow.h"
#include "draw/density.h"
#include "embed/game.h"
#include "embed/table.h"
#include "session/json.h"

namespace {

using vz::embed::Game;

// The page draws the caption with the browser's fonts.
EM_JS(void, DrawCaption, (const char* text, int fontPx, int width, int height, std::uint8_t* coverage), {
    Module.drawCaption(UTF8ToString(text), fontPx, width, height, coverage);
});

// The events a call queued, as one JSON array, for the page to take once
// the call returns.
EM_JS(void, PostEvents, (const char* json), {
    (Module.events || (Module.events = [])).push(...JSON.parse(UTF8ToString(json)));
});

std::unique_ptr<Game> game;
std::string errorText, recordingText, captionText, traceText, digestText, tableText, stateText;
std::vector<std::int32_t> painted;

Game::TimePoint At(double ms)
{
    if (!std::isfinite(ms))
        ms = 0;
    return Game::TimePoint(
        std::chrono::duration_cast<Game::TimePoint::duration>(std::chrono::duration<double, std::milli>(ms)));
}

void Post()
{
    if (!game || !game->HasEvents())
        return;
    std::string json = "[";
    for (const vz::embed::Event& e : game->TakeEvents()) {
        if (json.size() > 1)
            json += ", ";
        json += vz::embed::ToJson(e);
    }
    json += ']';
    PostEvents(json.c_str());
}

// The events posted, then how long the page may sleep.
int Answer(Game::NextWake next)
{
    Post();
    return next.value_or(-1);
}

}  // namespace

extern "C" {

// What the page and the game share, as one JSON text (embed/table.h).
EMSCRIPTEN_KEEPALIVE const char* vz_table()
{
    tableText = vz::embed::Table();
    return tableText.c_str();
}

// The fewest twips a pixel, from `fewest` up (15 when 0), at which the game
// fits a room of that many logical pixels.
EMSCRIPTEN_KEEPALIVE int vz_fit_twips(int width, int height, int fewest)
{
    return vz::draw::FitTwips(width, height, Game::kSidePixels, 0, fewest > 0 ? fewest : vz::draw::kTwipsPerPixel);
}

// A new game: live, or replaying `script` (named `name`) `speed` times as
// fast when it is not null, opened paused at tick `at` unless that is
// negative; of its trace `keepTrace` keeps nothing (0), the last lines and a
// digest of all (1) or the whole trace (2); closed after `closeAfter` ticks
// unless that is negative. 0 when the recording cannot be played, and
// vz_error() says why.
EMSCRIPTEN_KEEPALIVE int vz_new(const char* script, const char* name, int keepTrace, double closeAfter, double speed,
                                double at)
{
    game.reset();
    Game::Options options;
    if (keepTrace == 1)
        options.trace = vz::embed::TraceKeeper::Keep::Last;
    else if (keepTrace == 2)
        options.trace = vz::embed::TraceKeeper::Keep::All;
    if (closeAfter >= 0 && std::isfinite(closeAfter))
        options.closeAfter = static_cast<std::int64_t>(closeAfter);
    options.speed = speed;
    if (at >= 0 && std::isfinite(at))
        options.at = static_cast<std::int64_t>(std::min(at, 9e15));
    if (script) {
        vz::session::Recording recording;
        if (!vz::session::ParseRecording(script, name ? name : "", recording, errorText))
            return 0;
        options.recording = std::move(recording);
    }
    game = std::make_unique<Game>(std::move(options),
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
    vz::session::Recording recording;
    return vz::session::ParseRecording(script ? script : "", name ? name : "", recording, errorText) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* vz_error() { return errorText.c_str(); }

EMSCRIPTEN_KEEPALIVE void vz_view(int twipsPerPixel, double ratio)
{
    game->View(twipsPerPixel, ratio);
    Post();
}

// Which files of a picture a view needs: bit k - 1 for k x.
EMSCRIPTEN_KEEPALIVE int vz_needs(int picture, int twipsPerPixel, double ratio)
{
    return game->Needs(static_cast<vz::Picture>(picture), twipsPerPixel, ratio);
}

// 1 when the game has `picture`'s file at `scale`.
EMSCRIPTEN_KEEPALIVE int vz_has_picture(int picture, int scale)
{
    return game->HasPicture(static_cast<vz::Picture>(picture), scale) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void vz_picture(int picture, int scale, int width, int height, const std::uint8_t* rgba)
{
    game->GivePicture(static_cast<vz::Picture>(picture), scale, width, height, rgba);
    Post();
}

// The game loads centred in a room `roomWidth` pixels wide, and its first
// tick runs at once.
EMSCRIPTEN_KEEPALIVE int vz_load(int roomWidth, double ms) { return Answer(game->Load(roomWidth, At(ms))); }

EMSCRIPTEN_KEEPALIVE int vz_wake(double ms) { return Answer(game->Host().Wake(At(ms))); }

EMSCRIPTEN_KEEPALIVE int vz_next_wake(double ms) { return Answer(game->Host().NextWakeFrom(At(ms))); }

// An action (the table's `actions`) pressed or let go; its stamp tells its
// events apart, in the page's milliseconds.
EMSCRIPTEN_KEEPALIVE int vz_act(int action, int down, double stampMs, double ms)
{
    if (action < 0 || action >= int(vz::host::kActionNames.size()))
        return vz_next_wake(ms);
    const auto stamp = static_cast<std::uint64_t>(std::llround(std::fabs(stampMs) * 1000));
    return Answer(game->Host().Act(static_cast<vz::host::Action>(action), down != 0, stamp, At(ms)));
}

// 0 Start, 1 "Start New Game", 2 "Exit".
EMSCRIPTEN_KEEPALIVE int vz_command(int what, double ms)
{
    const vz::Input::Kind kinds[] = {vz::Input::Kind::Start, vz::Input::Kind::MenuStart, vz::Input::Kind::MenuExit};
    if (what < 0 || what >= 3)
        return vz_next_wake(ms);
    return Answer(game->Host().Command(kinds[what], At(ms)));
}

// The device tilted sideways (degrees, left negative; kind 0) or a game
// pad's stick pushed (-1 to 1; kind 1).
EMSCRIPTEN_KEEPALIVE int vz_lean(int kind, double value, double ms)
{
    const auto source = kind == 0 ? vz::host::Host::Lean::Tilt : vz::host::Host::Lean::Stick;
    return Answer(game->Host().Leaned(source, value, At(ms)));
}

EMSCRIPTEN_KEEPALIVE int vz_focus_lost(double ms) { return Answer(game->Host().FocusLost(At(ms))); }

// The page can no longer be seen: a game in play pauses.
EMSCRIPTEN_KEEPALIVE int vz_hidden(double ms) { return Answer(game->Host().ViewHidden(At(ms))); }

EMSCRIPTEN_KEEPALIVE int vz_notice_closed(double ms) { return Answer(game->Host().NoticeClosed(At(ms))); }

// The player stops the recording that replays and plays on from here.
EMSCRIPTEN_KEEPALIVE int vz_take_over(double ms) { return Answer(game->Host().TakeOver(At(ms))); }

// The recording replays `speed` times as fast (the table's `speeds`).
EMSCRIPTEN_KEEPALIVE int vz_speed(double speed, double ms) { return Answer(game->Host().SetSpeed(speed, At(ms))); }

// The recording that replays jumps to the game after `ticks` ticks, as a
// straight replay has it there; past its end it stops at the end. A
// `position` event tells where it landed.
EMSCRIPTEN_KEEPALIVE int vz_seek(double ticks, double ms)
{
    const double t = std::isfinite(ticks) ? std::clamp(ticks, -1.0, 9e15) : 0;
    return Answer(game->Host().Seek(static_cast<std::int64_t>(t), At(ms)));
}

// Runs up to `ticks` ticks of the recording ahead of the replay, keeping
// the states a seek starts from; 1 while there are more to run.
EMSCRIPTEN_KEEPALIVE int vz_keep_ahead(int ticks)
{
    return game->Host().KeepAhead(std::max(0, ticks)) ? 1 : 0;
}

// The recording that replays stops where it is (1) or goes on (0).
EMSCRIPTEN_KEEPALIVE int vz_replay_pause(int paused, double ms)
{
    return Answer(game->Host().PauseReplay(paused != 0, At(ms)));
}

// How many ticks the recording replayed runs, as far as it says: where it
// says it ended, else its last event's tick; -1 without one.
EMSCRIPTEN_KEEPALIVE double vz_replay_length() { return game ? double(game->ReplayLength()) : -1; }

// The version that made the recording replayed, where it is newer than
// this one; else empty.
EMSCRIPTEN_KEEPALIVE const char* vz_replay_newer() { return game ? game->NewerVersion() : ""; }

// The game as scripts may ask for it, one JSON text: loaded, closed, a
// recording replaying and at what speed, resting, the Start button shown,
// in play, paused, the notice box's text or null, the ticks, and the client
// area's size in logical pixels at the view's density (before the load, as
// it will load).
EMSCRIPTEN_KEEPALIVE const char* vz_state()
{
    const vz::host::Host& h = game->Host();
    const vz::draw::DrawList& shown = h.Shown();
    stateText.clear();
    vz::session::Json j(stateText);
    j.Open().Bool("loaded", h.Loaded()).Bool("closed", h.Closed()).Bool("replaying", h.Replaying());
    j.Num("speed", h.Speed()).Bool("resting", h.Resting()).Bool("startShown", shown.start.shown);
    j.Bool("inPlay", h.InPlay()).Bool("paused", h.Paused()).Bool("replayPaused", h.ReplayPaused());
    if (h.NoticeUp())
        j.String("notice", h.NoticeText());
    else
        j.Null("notice");
    const vz::draw::ClientArea area = game->ViewArea();
    j.Num("ticks", h.Ticks()).Int("width", area.width).Int("height", area.height).Close();
    return stateText.c_str();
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

// The pixels painted, RGBA, opaque, the width of the last frame shown.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* vz_pixels() { return game->Pixels().bytes.data(); }

EMSCRIPTEN_KEEPALIVE const char* vz_recording()
{
    recordingText = game ? game->RecordingText() : std::string();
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
