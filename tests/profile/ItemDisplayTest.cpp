/*
 * Checks the components that show items on screen: counters, masks and hearts. Counters and masks
 * do not follow writes to the inventory; they read it again on a refresh, so the tests write a
 * count, refresh and then look. A mask compares two sources and applies the result to listed
 * targets or to its children. Hearts draw on the life task instead and need a running time.
 */
#include "ProfileTestWorld.h"
#include "profile/Heart.h"
#include "profile/ItemCounter.h"
#include "profile/ItemMask.h"
#include "profile/LifeSystemTask.h"

namespace Kestrov::Profile::Testing {
namespace {

// Unlike the other fixtures it starts no profile, because the first test needs a counter that
// exists before one.
class ItemDisplayTest : public ProfileTestWorld {};

TEST_F(ItemDisplayTest, ACounterShowsTheCountAndFollowsRefreshes) {
    auto* counter = Engine::GameObject::Create("Coins")->AddComponent<ItemCounter>();
    EXPECT_EQ(counter->text, "0");  // No profile yet.
    StartProfile();
    ItemCounter::RefreshAll();
    // The first-start count of coins.
    EXPECT_EQ(counter->text, "200");
    User()[ItemID::coin] = 12;
    EXPECT_EQ(counter->text, "200");  // Only refreshes update it.
    ItemCounter::RefreshAll();
    EXPECT_EQ(counter->text, "12");
}

TEST_F(ItemDisplayTest, AMaskComparesItsValuesAndShowsOrHidesItsTargets) {
    StartProfile();
    struct Case {
        ComparisonOperator mustBe;
        int coins;
        bool shown;
    };
    // Each operator gets one count that satisfies it and one that just misses, around the limit of
    // 100. The expected state alternates, so the mask has to show its target again after hiding
    // it.
    const Case cases[] = {
        {ComparisonOperator::Less, 99, true},          {ComparisonOperator::Less, 100, false},
        {ComparisonOperator::Greater, 101, true},      {ComparisonOperator::Greater, 100, false},
        {ComparisonOperator::Equal, 100, true},        {ComparisonOperator::Equal, 99, false},
        {ComparisonOperator::EqualLess, 100, true},    {ComparisonOperator::EqualLess, 101, false},
        {ComparisonOperator::EqualGreater, 100, true}, {ComparisonOperator::EqualGreater, 99, false},
    };
    auto* holder = Engine::GameObject::Create("Mask");
    auto* target = Engine::GameObject::Create("Target");
    auto* mask = holder->AddComponent<ItemMask>();
    // The fields are source, number, reference and item. With Item as the source, the 0 and the
    // empty reference are not used.
    mask->A = {ComparisonSource::Item, 0, "", ItemID::coin};
    mask->B = {ComparisonSource::Number, 100};
    mask->targets.emplace_back(target);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.mustBe)) + " with " + std::to_string(c.coins));
        mask->mustBe = c.mustBe;
        User()[ItemID::coin] = c.coins;
        // Refreshes masks as well as counters; without it the target would keep the state of the
        // previous case.
        ItemCounter::RefreshAll();
        EXPECT_EQ(target->activeSelf(), c.shown);
    }
}

TEST_F(ItemDisplayTest, AMaskCanLockButtonsOfAllItsChildrenByAReference) {
    StartProfile();
    // Keeps the last state per object name, so the children need different names.
    std::map<std::string, bool> interactable;
    ProfileServices::Current().setButtonInteractable = [&](Engine::GameObject* o, bool on) {
        interactable[o->name()] = on;
    };
    ProfileServices::Current().referenceValue = [](const std::string& name) {
        return name == "stars" ? 7 : 0;
    };
    auto* holder = Engine::GameObject::Create("Mask");
    Engine::GameObject::Create("One", holder);
    Engine::GameObject::Create("Two", holder);
    auto* mask = holder->AddComponent<ItemMask>();
    mask->allChild = true;
    mask->action = ComparisonAction::LockButton;
    mask->A = {ComparisonSource::Reference, 0, "stars"};
    mask->B = {ComparisonSource::Number, 5};
    mask->mustBe = ComparisonOperator::EqualGreater;
    // The mask applies itself on its first frame without a call to Refresh. As 7 >= 5, both
    // buttons are enabled; the holder is not in the map because only its children are affected.
    world.Frame();
    EXPECT_EQ(interactable, (std::map<std::string, bool>{{"One", true}, {"Two", true}}));
    mask->A.reference = "unknown";  // Reads as 0.
    // Changing a field has no effect until a refresh. Now 0 >= 5 fails, which locks both buttons.
    mask->Refresh();
    EXPECT_EQ(interactable, (std::map<std::string, bool>{{"One", false}, {"Two", false}}));
}

TEST_F(ItemDisplayTest, TheNextHeartFillsAsItsLifeRefills) {
    // With 2 lives, hearts 0 and 1 are owned and heart 2 is the one refilling.
    auto stored = ProfileWithLives(2, 5);
    stored->lifeSystem->nextLifeTime = DateTime::FromDate(2024, 3, 1, 12, 15, 0);
    StoreProfile(*stored);
    StartProfile();
    std::vector<Heart*> hearts;
    for (int n = 0; n < 5; ++n) {
        hearts.push_back(Engine::GameObject::Create("Heart")->AddComponent<Heart>());
        // Hearts are numbered from zero, and the number is set before the first frame uses it.
        hearts.back()->number = n;
    }
    StartTime(DateTime::FromDate(2024, 3, 1, 12, 0, 0));
    world.Frame();
    EXPECT_NEAR(hearts[2]->alpha, 0.5f, 1e-3);  // 15 of 30 minutes left.
    // Hearts 3 and 4 are opaque although their lives are missing: alpha shows only the refill in
    // progress, not ownership.
    for (int n : {0, 1, 3, 4}) EXPECT_FLOAT_EQ(hearts[n]->alpha, 1) << n;
}

}  // namespace
}  // namespace Kestrov::Profile::Testing
