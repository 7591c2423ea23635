// SPDX-License-Identifier: MIT
// What the game tells the front end that embeds it: every call the host
// makes of its platform, queued as it happens and handed over after the
// front end's call into the game returns, so that the front end hears what
// happened instead of comparing what it sees.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/scene.h"
#include "core/window_frame.h"
#include "draw/draw_list.h"

namespace vz::embed {

struct Event {
    enum class Kind : std::uint8_t {
        Shown,         // a new frame to present
        Notice,        // the notice box opens with `text`
        NoticeClosed,  // the game closed the box itself
        HandedOver,    // the recording ran out, or the player took over
        Closed,        // the game is over
        Speed,         // a recording replays `speed` times as fast
        Paused,        // the game was paused, or went on
        Followed,      // the frame model moved: `frame`
        Position,      // a replay jumped to `ticks`, or was `paused` or went on there
    };
    static constexpr int kKinds = static_cast<int>(Kind::Position) + 1;

    Kind kind = Kind::Shown;
    // Shown: drawn anew whole or not, the client area in logical and device
    // pixels, the stage colour, the Start button, whether the world rests,
    // the ticks run, and whether there is anything to paint.
    bool whole = false;
    draw::ClientArea client{};
    draw::DeviceRect device{};
    Rgb stage{};
    draw::DrawList::Button start{};
    bool resting = false;
    bool paint = false;
    std::int64_t ticks = 0;  // Shown, HandedOver, Closed, Position
    std::string text;        // Notice
    double speed = 1;        // Speed
    bool paused = false;     // Paused, Position
    FrameGeometry frame{};   // Followed
};

// The event as one JSON object: {"type": NAME, ...its fields}.
std::string ToJson(const Event& e);
// The event's name, and the names of its fields, as ToJson writes them.
std::string_view NameOf(Event::Kind kind);
std::vector<std::string_view> FieldsOf(Event::Kind kind);

}  // namespace vz::embed
