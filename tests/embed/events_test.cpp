// SPDX-License-Identifier: MIT
// What the embedded game tells its front end: each event written as the
// table says its fields, and the table a front end in another language
// reads by name.
#include "embed/events.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <string>

#include "embed/game.h"
#include "embed/table.h"
#include "host/actions.h"

namespace vz::embed {
namespace {

using nlohmann::json;

// Every kind with its fields filled, so that nothing optional is left out.
Event Sample(Event::Kind kind)
{
    // Every field is given a value, so any field a kind writes appears in its JSON.
    Event e{.kind = kind, .whole = true, .client = {366, 780, 15, 2}, .device = {0, 0, 732, 1560},
            .stage = {1, 2, 3}, .start = {true, {10, 20, 30, 40}}, .resting = true, .paint = true, .ticks = 77,
            .text = "a \"ring\"\n", .speed = 0.25, .paused = true, .frame = {5610, 12260, 9060}};
    return e;
}

TEST(Events, EachIsWrittenWithTheFieldsTheTableSays)
{
    const json table = json::parse(Table());
    // Kinds are cast from every number 0 to kKinds - 1.
    for (int k = 0; k < Event::kKinds; ++k) {
        const auto kind = static_cast<Event::Kind>(k);
        const json e = json::parse(ToJson(Sample(kind)));
        EXPECT_EQ(e["type"], std::string(NameOf(kind)));
        std::set<std::string> written, said;
        for (const auto& [name, value] : e.items())
            if (name != "type")
                written.insert(name);
        // The table lists each event's field names under its type name, and "type" is left out of
        // that list.
        for (const auto& name : table["events"][std::string(NameOf(kind))])
            said.insert(name.get<std::string>());
        EXPECT_EQ(written, said) << NameOf(kind);
    }
}

TEST(Events, AShownFrameSaysItsStartButtonOrNull)
{
    Event e = Sample(Event::Kind::Shown);
    json shown = json::parse(ToJson(e));
    // The start rectangle {10, 20, 30, 40} is written as an object with named fields.
    EXPECT_EQ(shown["start"], (json{{"left", 10}, {"top", 20}, {"width", 30}, {"height", 40}}));
    EXPECT_EQ(shown["stage"], (json{1, 2, 3}));
    EXPECT_EQ(shown["deviceWidth"], 732);
    // When start is not shown, it is written as null rather than dropped.
    e.start.shown = false;
    EXPECT_TRUE(json::parse(ToJson(e))["start"].is_null());
    // The quote and the newline come back after escaping.
    EXPECT_EQ(json::parse(ToJson(Sample(Event::Kind::Notice)))["text"], "a \"ring\"\n");
    EXPECT_EQ(json::parse(ToJson(Sample(Event::Kind::Speed)))["speed"], 0.25);
}

TEST(Table, NamesEveryActionByItsCodeAndTheSharedNumbers)
{
    const json t = json::parse(Table());
    // Each action's code is its index in kActionNames.
    for (std::size_t a = 0; a < host::kActionNames.size(); ++a)
        EXPECT_EQ(t["actions"][std::string(host::kActionNames[a])], int(a));
    EXPECT_EQ(t["actions"]["pause"], int(host::Action::Pause));
    EXPECT_EQ(t["pictures"].size(), std::size_t(PictureStore::kPictures));
    EXPECT_EQ(t["pictures"][0], draw::FileOf(Picture(0)).stem);
    EXPECT_EQ(t["fewestTwips"], 15);
    EXPECT_EQ(t["sidePixels"], Game::kSidePixels);
    // The speeds list goes below 1 and above it.
    EXPECT_EQ(t["speeds"], (json{0.25, 0.5, 1, 4, 16, 64})) << "slower than the game, and faster";
    EXPECT_EQ(t["actions"]["playPause"], int(host::Action::PlayPause));
}

}  // namespace
}  // namespace vz::embed
