// A session saved mid-level with every special chip and modifier on the field comes back with the
// same contents in the same cells, and each with its own saved values.

#include <gtest/gtest.h>

#include "ExtraChipsWorld.h"
#include "contents/Dynamite.h"
#include "contents/DynamiteReaction.h"
#include "contents/LifeBuoyChip.h"
#include "contents/River.h"
#include "contents/RiverReaction.h"
#include "contents/Teleport.h"

namespace Kestrov::ContentsTests {
namespace {

using Kit::int2;

// Every content of every cell, by prototype name, with the values the saved forms keep.
std::map<int2, std::string> FieldContents() {
    // Keys are cell positions and each content adds its name, any values and a trailing space, so
    // the order of a slot's contents counts in the comparison. A slot without contents still gets
    // an entry, an empty string, so a cell missing after the resume shows up as a difference.
    std::map<int2, std::string> result;
    for (Field::Slot* slot : Field::Slot::all()) {
        std::string text;
        for (Field::ISlotContent* content : slot->Content()) {
            text += content->gameObject()->name();
            // Only the types tested here add values; any other content is compared by name alone.
            // A dynamite of colour 3 with 5 layers left reads "Dynamite(3,5)".
            if (auto* d = dynamic_cast<Contents::Dynamite*>(content))
                text += "(" + std::to_string(static_cast<int>(d->color())) + "," +
                        std::to_string(d->layer()) + ")";
            if (auto* b = dynamic_cast<Contents::LifeBuoyChip*>(content))
                text += "(" + std::to_string(static_cast<int>(b->color())) + ")";
            if (auto* r = dynamic_cast<Contents::River*>(content))
                text += "(" + std::to_string(static_cast<int>(r->moveDirection)) +
                        (r->boat.get() ? ",boat" : "") + ")";
            if (auto* t = dynamic_cast<Contents::Teleport*>(content)) text += t->target_postion.ToString();
            text += " ";
        }
        result[slot->position] = text;
    }
    return result;
}

// Builds `again`'s field from the session record `record` of the level `document`.
void Resume(ExtraChipsWorld& again, const std::string& document, const std::string& record) {
    auto design = Level::LevelDesign::Parse(document);
    ASSERT_TRUE(design.ok()) << design.error();
    // The source is shared static state, and the lambda holds the local `design` by reference. It
    // may therefore be called only while this function runs.
    Session::SessionInfo::designSource() = [&](int) {
        return std::optional<Level::LevelDesign>(design.value());
    };
    auto resumed = Session::SessionInfo::FromXml(record);
    // Cleared before the result is checked: a failed ASSERT returns at once and would otherwise
    // leave the source pointing at a dead local.
    Session::SessionInfo::designSource() = nullptr;
    ASSERT_TRUE(resumed.ok()) << resumed.error();
    again.session = resumed.value();
    Session::SessionInfo::SetCurrent(again.session);
    // CreateField takes no arguments, so the resumed session has to be in place before it starts.
    // It is a routine that runs over frames, hence the bounded wait below.
    Engine::RoutineHandle build = again.field->StartRoutine(again.field->CreateField());
    ASSERT_TRUE(again.world.RunUntil([&] { return !again.world.scheduler().IsRunning(build); }, 10));
    ASSERT_TRUE(again.field->buildError.empty()) << again.field->buildError;
}

TEST(ExtraResumeTest, ASessionSavedWithEveryExtraContentComesBackAsItWas) {
    // The picture's last row is y = 0: the dot in "B.YR" is cell (1, 0), which gets its chip from
    // `extras`. Cells that have a letter are extended with += instead.
    BlockerLevel level{{"R..Y", "....", "B.YR"}};
    level.extras[{1, 2}] = ChipOf("StoneChip");
    level.extras[{2, 2}] = ChipOf("LavaChip");
    level.extras[{0, 1}] = ChipOf("LifeBuoyChip", 2);
    level.extras[{1, 1}] = ChipOf("Pearl");
    level.extras[{2, 1}] = ChipOf("IngredientChip") + "<c name=\"IngredientHolder\" type=\"2\"/>";
    level.extras[{3, 1}] = DynamiteOf(3, 6);
    level.extras[{1, 0}] = ChipOf("SimpleChip", 4) + RiverOf(Kit::Side::Top, true);
    level.extras[{2, 0}] += "<c name=\"Water\" type=\"2\"/>";
    level.extras[{3, 0}] += TeleportTo({0, 2});
    level.goals =
        "<goal type=\"IngredientsGoal\"><param name=\"target\" value=\"3\"/>"
        "<param name=\"active\" value=\"2\"/></goal>";
    const std::string document = BlockerDocument(level);

    ExtraChipsWorld w;
    w.Build(document);
    // One reaction takes the layer count from 6 to 5, so the saved state differs from the level
    // document. A resume that took the count from the document would show 6 and fail.
    w.React<Contents::DynamiteReaction>();  // The dynamite is down to 5.
    const auto before = FieldContents();
    // These two checks make sure the field really holds the altered dynamite and the boat;
    // otherwise two fields both lacking them would compare equal.
    ASSERT_NE(before.at({3, 1}).find("Dynamite(3,5)"), std::string::npos) << before.at({3, 1});
    ASSERT_NE(before.at({1, 0}).find("River(2,boat)"), std::string::npos) << before.at({1, 0});
    const std::string record = w.session->ToXml();

    ExtraChipsWorld again;
    // An ASSERT inside Resume leaves only Resume, so this wrapper is what stops the test when the
    // resume fails.
    ASSERT_NO_FATAL_FAILURE(Resume(again, document, record));
    EXPECT_EQ(FieldContents(), before);
    // The text comparison covers only the teleport's stored position. The pointer must also lead
    // to the slot of the new field, not merely to a matching coordinate.
    auto* teleport = again.ModifierAt<Contents::Teleport>(3, 0);
    ASSERT_NE(teleport, nullptr);
    EXPECT_EQ(teleport->target.get(), again.At(0, 2));
}

// A boat that rode along a river loop comes back on the cell it reached, not the one the level gave it.
TEST(ExtraResumeTest, ABoatComesBackWhereTheRiverCarriedIt) {
    // The four rivers form a closed loop: (0, 0) flows right to (1, 0), up to (1, 1), left to (0,
    // 1) and down to (0, 0). One reaction carries the boat one cell, from (0, 0) to (1, 0).
    BlockerLevel level{{"RGB", "GBY", "BYR"}};
    level.extras[{0, 0}] = RiverOf(Kit::Side::Right, true);
    level.extras[{1, 0}] = RiverOf(Kit::Side::Top);
    level.extras[{1, 1}] = RiverOf(Kit::Side::Left);
    level.extras[{0, 1}] = RiverOf(Kit::Side::Bottom);
    const std::string document = BlockerDocument(level);
    ExtraChipsWorld w;
    w.Build(document);
    w.React<Contents::RiverReaction>();
    const auto before = FieldContents();
    ASSERT_NE(before.at({1, 0}).find("River(2,boat)"), std::string::npos) << before.at({1, 0});
    ASSERT_EQ(before.at({0, 0}).find("boat"), std::string::npos) << before.at({0, 0});
    const std::string record = w.session->ToXml();

    ExtraChipsWorld again;
    ASSERT_NO_FATAL_FAILURE(Resume(again, document, record));
    EXPECT_EQ(FieldContents(), before);
}

}  // namespace
}  // namespace Kestrov::ContentsTests
