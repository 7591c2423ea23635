// SPDX-License-Identifier: MIT
// The game as the browser page runs it, with neither a toolkit nor a
// browser in it: the session, its ticks on the window's schedule, the keys
// with the window's rules against stuck keys, the notice box that holds the
// ticks, and the frame drawn from the draw list into pixels, repainting only
// what changed. The page gives it the time, the keys, the clicks, the
// pictures and the score's glyphs, and puts its pixels on a canvas.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/input.h"
#include "session/recording.h"
#include "session/session.h"
#include "session/tick_scheduler.h"
#include "view/draw_list.h"
#include "view/key_filter.h"
#include "view/raster.h"

namespace vz::web {

class WebGame {
public:
    using TimePoint = session::TickScheduler::TimePoint;
    // Draws the label's caption into `coverage`: one byte a pixel of the
    // label's box, black ink centred at its top, cut off at its sides.
    using LabelInk = std::function<void(const view::DrawItem& label, std::vector<std::uint8_t>& coverage)>;

    // The client area at load, in twips, and the frame around it in whole
    // pixels: a border of 4 pixels each side, and the page's menu bar and
    // border below it in 560 twips, so that the floor line lies on the
    // client area's bottom edge as in the desktop window.
    static constexpr int kClientWidth = 5490, kClientHeight = 11700;
    static constexpr int kSidePixels = 8, kTopBottomTwips = 560;
    // During playback a notice box closes by itself after this long.
    static constexpr int kPlaybackNoticeMs = 2000;

    explicit WebGame(LabelInk ink);
    WebGame(const WebGame&) = delete;
    WebGame& operator=(const WebGame&) = delete;

    // Before Load: a recording (or any replay script) to play back in its
    // own frame. False, with one line in `error`, for one that cannot be
    // played.
    bool Play(std::string_view script, std::string_view name, std::string& error);
    // Before Load: keeps the trace from the line after load on.
    void KeepTrace() { session_.TraceTo(trace_); }
    // The game ends after `ticks` ticks, as the replay tool's --ticks ends
    // it.
    void EndAfter(std::int64_t ticks) { endAfter_ = ticks; }

    // The page's density: twips a logical pixel and device pixels a
    // logical pixel. Everything is drawn anew.
    void View(int twipsPerPixel, double ratio);
    // Which files of `pic` a view of that density needs: bit k - 1 for k x.
    int Needs(Picture pic, int twipsPerPixel, double ratio) const;
    // A picture's file, straight RGBA, rows top to bottom.
    void GivePicture(Picture pic, int scale, int width, int height, const std::uint8_t* rgba);
    bool HasPicture(Picture pic, int scale) const;

    // The frame a live game starts in, `left` pixels from the screen's left
    // edge, at `twipsPerPixel`.
    static FrameGeometry LiveFrame(int twipsPerPixel, int left);
    // Loads the world: in the recording's frame when one plays, else in
    // `live`, kept on whole pixels of `twipsPerPixel`.
    void Load(FrameGeometry live, int twipsPerPixel);
    // The first tick falls due a period after `now`.
    void Start(TimePoint now);

    // The page woke at `now`: the ticks due run. Returns how long it may
    // sleep, in milliseconds, or nothing while no tick may run (a notice
    // box is open, or the game ended).
    std::optional<int> Pulse(TimePoint now);
    // How long the page may sleep from `now`, as Pulse says.
    std::optional<int> WakeIn(TimePoint now) const;
    // Input between ticks. `stamp` tells a key's events apart.
    void Key(int code, bool down, std::uint64_t stamp, TimePoint now);
    void Click(Input::Kind what, TimePoint now);
    // The page lost the keyboard: every key held is let go.
    void LostFocus(TimePoint now);
    // The notice box: open from the tick that opened it until the player
    // closes it; the ticks wait meanwhile and take up the beat from `now`.
    bool NoticeOpen() const { return notice_.has_value(); }
    const std::string& NoticeText() const { return *notice_; }
    void CloseNotice(TimePoint now);

    bool Loaded() const { return session_.Loaded(); }
    bool Closed() const { return closed_; }
    // Whether a recording's events are still to come: the player's keys
    // and clicks wait, Exit aside.
    bool Playing() const { return playing_; }
    bool Resting() const { return scheduler_.Resting(); }

    // The client area in logical pixels at the view's density, and the
    // Start button within it.
    const view::ClientArea& Area() const { return area_; }
    bool StartShown() const { return world().cmdStart.Visible; }
    view::DeviceRect StartButton() const;

    // Paints what changed since the last call into the frame; returns the
    // rectangles painted, in device pixels.
    const std::vector<view::DeviceRect>& Paint();
    const view::Pixels& Frame() const { return frame_; }
    const view::DrawList& Shown() const { return latest_; }

    // The recording so far; while the game goes on it ends with the ticks
    // run so far, as if it had closed now, so that it replays as it stands.
    std::string Recording() const;
    const std::string& Trace() const { return trace_.text; }
    std::int64_t Ticks() const { return session_.Ticks(); }
    const World& world() const { return session_.world(); }

private:
    bool Tick();
    void Take(const Input& in, TimePoint now);
    void Close();
    // Lays out the frame the world shows now; true when it differs from
    // the last one. Its changes wait for Paint.
    bool Show();
    bool QuietAhead();
    void Damage(const view::DeviceRect& r);
    const std::vector<std::uint8_t>* LabelCoverage(const view::DrawItem& label);

    session::Session session_;
    session::StringSink recording_, trace_;
    session::TickScheduler scheduler_;
    view::KeyFilter keys_;
    FrameGeometry playbackFrame_{};
    int playbackTwips_ = 0;
    bool hasPlayback_ = false;
    bool playing_ = false;
    bool ticking_ = false;
    bool closed_ = false;
    std::optional<std::int64_t> endAfter_;
    std::optional<std::string> notice_;
    TimePoint now_{};

    int twips_ = 15;
    double ratio_ = 1;
    float decoration_ = 0;  // the frame's width less the client area's, twips
    view::ClientArea area_;
    view::DrawList latest_, next_;
    view::Changes changes_;
    std::vector<view::DeviceRect> damage_, painted_;
    bool allDamaged_ = true;

    std::array<std::array<view::Pixels, 3>, 8> pictures_{};
    view::FrameRaster raster_;
    view::Pixels frame_;
    LabelInk ink_;
    struct Ink {
        std::string text;
        int fontPx = 0, width = 0, height = 0;
        std::vector<std::uint8_t> coverage;
        bool ready = false;
    } label_;
};

}  // namespace vz::web
