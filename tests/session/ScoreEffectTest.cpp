// The score popup is an effect: shown once where the points were earned, under the field, in the
// colour given, and gone after its lifetime.
#include <gtest/gtest.h>

#include "engine/TextLabel.h"
#include "field/FieldTestWorld.h"
#include "field/TintedPicture.h"
#include "session/ScoreEffect.h"

using namespace Kestrov;

namespace {

TEST(ScoreEffectTest, APopupIsPlayedUnderTheFieldInItsColourAndRemovesItselfAfterItsLifetime) {
    FieldTests::FieldTestWorld t;
    // ShowScore is given no prototype, so this one has to be in place, with its lifetime, picture
    // and label, before the content is initialized and a popup is asked for.
    auto* prototype = t.content->CreatePrototype("ScorePopup");
    auto* popup = prototype->AddComponent<Session::ScoreEffect>();
    popup->lifetime = 0.5f;
    prototype->AddComponent<Field::TintedPicture>();
    auto* text = Engine::GameObject::Create("Points", prototype)->AddComponent<Engine::TextLabel>();
    text->weight = Engine::TextLabel::Weight::Bold;
    Kit::Content::Initialize();
    t.Load(FieldTests::LevelDocument(1, 1, "<slot position=\"(0, 0)\"/>"));

    EXPECT_EQ(Session::ScoreEffect::ShowScore({1, 1, 0}, 0, Level::ItemColor::Red, 1), nullptr)
        << "no points, no popup";
    Session::ScoreEffect* shown = Session::ScoreEffect::ShowScore({1, 1, 0}, 12, Level::ItemColor::Red, 2);
    ASSERT_NE(shown, nullptr);
    // The popup removes itself, so a raw pointer would dangle by the last check; the weak
    // reference turns null instead.
    Engine::WeakRef<Session::ScoreEffect> live(shown);
    EXPECT_EQ(shown->label, "12");
    auto* points = shown->gameObject()->FindChild("Points")->GetComponent<Engine::TextLabel>();
    EXPECT_EQ(points->text, "12") << "its label shows the points";
    EXPECT_TRUE(shown->isStarted);
    EXPECT_EQ(shown->gameObject()->parent(), t.field->sceneFolder.get());
    EXPECT_EQ(shown->gameObject()->position(), (Engine::Vector3{1, 1, 0}));
    // The last argument of ShowScore arrives as the popup's scale.
    EXPECT_EQ(shown->gameObject()->localScale.x, 2);
    EXPECT_EQ(shown->gameObject()->GetComponent<Field::TintedPicture>()->color, Level::ItemColor::Red);
    // 0.45 seconds is just short of the 0.5 second lifetime; the further 0.1 brings the total to
    // 0.55, just past it.
    t.RunSeconds(0.45);
    EXPECT_NE(live.get(), nullptr);
    t.RunSeconds(0.1);
    EXPECT_EQ(live.get(), nullptr);
}

}  // namespace
