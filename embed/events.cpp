// SPDX-License-Identifier: MIT
#include "embed/events.h"

#include <array>

#include "session/json.h"

namespace vz::embed {
namespace {

// The table is indexed by the Kind's value, so its names must stay in the enum's order, from Shown
// first to Position last.
constexpr std::array<std::string_view, Event::kKinds> kNames = {
    "shown", "notice", "noticeClosed", "handedOver", "closed", "speed", "paused", "followed", "position"};

// Writes the fields of `e`, each name once: the names are the table's too.
void Write(const Event& e, session::Json& j, std::vector<std::string_view>* names)
{
    // Hands each name straight back to the writer and, when the caller asked for them, also
    // records it, so FieldsOf lists exactly the names ToJson writes for the same kind.
    const auto f = [names](const char* name) {
        if (names)
            names->push_back(name);
        return name;
    };
    switch (e.kind) {
    case Event::Kind::Shown:
        j.Bool(f("whole"), e.whole).Int(f("width"), e.client.width).Int(f("height"), e.client.height);
        j.Int(f("deviceWidth"), e.device.width).Int(f("deviceHeight"), e.device.height);
        j.Colour(f("stage"), e.stage);
        // Both branches pass "start" through f once, so the Shown field list is the same whether
        // or not the Start button shows.
        if (e.start.shown) {
            const draw::DeviceRect& b = e.start.box;
            // The box's own names are not passed through f, so FieldsOf lists only "start", not
            // "left", "top", "width" or "height".
            j.Open(f("start")).Int("left", b.left).Int("top", b.top).Int("width", b.width).Int("height", b.height);
            j.Close();
        } else {
            j.Null(f("start"));  // none shows
        }
        j.Bool(f("resting"), e.resting).Num(f("ticks"), e.ticks).Bool(f("paint"), e.paint);
        break;
    case Event::Kind::Notice: j.String(f("text"), e.text); break;
    case Event::Kind::NoticeClosed: break;
    // HandedOver falls through to Closed's case, so both write only the ticks run.
    case Event::Kind::HandedOver:
    case Event::Kind::Closed: j.Num(f("ticks"), e.ticks); break;
    case Event::Kind::Speed: j.Num(f("speed"), e.speed); break;
    case Event::Kind::Paused: j.Bool(f("paused"), e.paused); break;
    case Event::Kind::Followed:
        j.Num(f("width"), e.frame.Width).Num(f("height"), e.frame.Height).Num(f("left"), e.frame.Left);
        break;
    case Event::Kind::Position: j.Num(f("ticks"), e.ticks).Bool(f("paused"), e.paused); break;
    }
}

}  // namespace

// `kind` must be one of the enum's named values, since it indexes the table directly.
std::string_view NameOf(Event::Kind kind) { return kNames[static_cast<std::size_t>(kind)]; }

std::string ToJson(const Event& e)
{
    std::string out;
    session::Json j(out);
    // "type" is written before Write and bypasses f, so it never appears among a kind's fields.
    j.Open().String("type", std::string(NameOf(e.kind)));
    Write(e, j, nullptr);
    j.Close();
    return out;
}

std::vector<std::string_view> FieldsOf(Event::Kind kind)
{
    std::string out;
    session::Json j(out);
    std::vector<std::string_view> names;
    // Writes a default-valued event of the kind into a scratch string that is thrown away; only
    // the names gathered on the way are returned.
    Write(Event{.kind = kind}, j, &names);
    return names;
}

}  // namespace vz::embed
