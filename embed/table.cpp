// SPDX-License-Identifier: MIT
#include "embed/table.h"

#include <string_view>

#include "draw/density.h"
#include "draw/draw_list.h"
#include "embed/events.h"
#include "embed/game.h"
#include "embed/picture_store.h"
#include "host/actions.h"
#include "session/json.h"
#include "session/shortest.h"

namespace vz::embed {
namespace {

// ["a", "b", ...]
template <class Names>
std::string StringArray(const Names& names)
{
    // Each name is written between quotes as it stands. The check on size skips the comma before
    // the first name, since out holds just "[".
    std::string out = "[";
    for (const auto& n : names) {
        if (out.size() > 1)
            out += ", ";
        out += '"';
        out += n;
        out += '"';
    }
    return out + ']';
}

}  // namespace

std::string Table()
{
    std::string out;
    session::Json j(out);
    j.Open().String("version", VZ_VERSION);
    j.Open("actions");
    // Each action's name maps to its index in the host's list, the number the front end sends.
    for (std::size_t a = 0; a < host::kActionNames.size(); ++a)
        j.Int(std::string(host::kActionNames[a]).c_str(), int(a));
    j.Close();
    // The numbers for commands, leans and trace keeping are fixed here, in this text.
    j.Open("commands").Int("start", 0).Int("newGame", 1).Int("exit", 2).Close();
    j.Open("leans").Int("tilt", 0).Int("stick", 1).Close();
    j.Open("keepTrace").Int("none", 0).Int("last", 1).Int("all", 2).Close();
    std::vector<std::string_view> pictures;
    for (int p = 0; p < PictureStore::kPictures; ++p)
        pictures.push_back(draw::FileOf(static_cast<Picture>(p)).stem);
    j.Raw("pictures", StringArray(pictures));
    j.Int("scales", PictureStore::kScales);
    j.Int("fewestTwips", draw::kTwipsPerPixel).Int("mostTwips", draw::kMostTwipsPerPixel);
    j.Int("sidePixels", Game::kSidePixels);
    j.Open("clientTwips").Int("width", kClientWidth).Int("height", kClientHeight).Close();
    std::string speeds = "[";
    for (std::size_t i = 0; i < host::kReplaySpeeds.size(); ++i)
    {
        if (i)
            speeds += ", ";
        // Each speed is written in its shortest decimal form.
        session::AppendShortest(speeds, host::kReplaySpeeds[i]);
    }
    j.Raw("speeds", speeds + ']');
    j.Int("noticeMs", host::Host::kReplayNoticeMs);
    j.Open("events");
    // Field lists come from FieldsOf, so they match what ToJson writes for each kind.
    for (int k = 0; k < Event::kKinds; ++k) {
        const auto kind = static_cast<Event::Kind>(k);
        j.Raw(std::string(NameOf(kind)).c_str(), StringArray(FieldsOf(kind)));
    }
    j.Close();
    // The first Close ends "events", the second the outer object.
    j.Close();
    return out;
}

}  // namespace vz::embed
