// A resting chip parks; the session's state that its check reads (the session, whether it plays, the
// mode) is the scheduler's park guard, read again only after a write through its setters. Each such
// write that can let a chip move must wake the parked chips on the very next frame.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "field/FieldTestWorld.h"

using namespace Kestrov;
using FieldTests::FieldTestWorld;

namespace {

std::string RestingWakeField() {
    std::string slots;
    for (int x = 0; x < 3; ++x)
        slots += "<slot position=\"(" + std::to_string(x) + ", 0)\"/>";
    return FieldTests::LevelDocument(3, 1, slots, "Straight");
}

struct RestingWakeCase {
    const char* name;
    // Brings the session, once the chips parked, into the state before the write.
    std::function<void(FieldTestWorld&)> before;
    // The write through the setter.
    std::function<void(FieldTestWorld&)> write;
    // Whether it wakes them: a change between playing modes other than Gravity cannot let a centred,
    // still chip move, so it does not.
    bool wakes;
};

}  // namespace

TEST(RestingChipWake, EachSessionWriteTheRestingCheckReadsWakesParkedChips) {
    const RestingWakeCase cases[] = {
        {"nothing written", [](FieldTestWorld&) {}, [](FieldTestWorld&) {}, false},
        {"mode Wait to Gravity", [](FieldTestWorld&) {},
         [](FieldTestWorld& t) { t.session->SetMode(Rules::PlayingMode::Gravity); }, true},
        {"mode Wait to Matching", [](FieldTestWorld&) {},
         [](FieldTestWorld& t) { t.session->SetMode(Rules::PlayingMode::Matching); }, false},
        {"mode Matching to Gravity", [](FieldTestWorld& t) { t.session->SetMode(Rules::PlayingMode::Matching); },
         [](FieldTestWorld& t) { t.session->SetMode(Rules::PlayingMode::Gravity); }, true},
        {"playing again", [](FieldTestWorld& t) { t.session->isPlaying.Set(false); },
         [](FieldTestWorld& t) { t.session->isPlaying.Set(true); }, true},
        {"a new playing session", [](FieldTestWorld& t) { t.session->isPlaying.Set(false); },
         [](FieldTestWorld&) {
             auto next = std::make_shared<Session::SessionInfo>();
             next->isPlaying.Set(true);
             next->SetMode(Rules::PlayingMode::Wait);
             Session::SessionInfo::SetCurrent(next);
         },
         true},
    };
    for (const RestingWakeCase& c : cases) {
        SCOPED_TRACE(c.name);
        FieldTestWorld t;
        t.Load(RestingWakeField());
        auto* chip = dynamic_cast<Field::IChip*>(t.field->Add("SimpleChip", t.At(1, 0), Level::ItemColor::Red));
        ASSERT_NE(chip, nullptr);
        t.world.RunFrames(3);
        ASSERT_GT(t.world.scheduler().ParkedCount(), 0u);
        c.before(t);
        t.world.RunFrames(2);
        // A push written straight into the chip (AddImpuls would wake it): only a wake lets it act.
        chip->impuls = {20, 0, 0};
        t.world.RunFrames(2);
        ASSERT_EQ(chip->Offset(), (Engine::Vector3{})) << "the parked chip moved without a wake";
        c.write(t);
        t.world.Frame();
        if (c.wakes) {
            EXPECT_GT(chip->Offset().x, 0.0f) << "the chip was not woken";
        } else {
            EXPECT_EQ(chip->Offset(), (Engine::Vector3{})) << "the chip was woken";
        }
    }
}
