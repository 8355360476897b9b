// The level map: the location catalogue on its own, then the map of the play scene built from the
// shipped interface data and levels, driven headless (540 x 960 pixels, 60 pixels a scene unit).

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "app/PlayScene.h"
#include "app/PlayScript.h"
#include "app/PlaySession.h"
#include "engine/GameObject.h"
#include "engine/Line.h"
#include "engine/Log.h"
#include "engine/Screen.h"
#include "engine/World.h"
#include "level/LevelAssistant.h"
#include "level/LevelDesign.h"
#include "meta/LevelButton.h"
#include "meta/LevelMapAssistant.h"
#include "meta/LevelMapDisplayer.h"
#include "meta/MapLocation.h"
#include "profile/CurrentUser.h"
#include "profile/ItemCounter.h"
#include "profile/ProfileAssistant.h"
#include "profile/ProfileTestWorld.h"
#include "ui/Button.h"
#include "ui/ScoreStarFromMemory.h"

using namespace Kestrov;

namespace {

// A location prototype with `slots` button slots (or none, without a "Buttons" child).
Engine::GameObject* Location(const std::string& name, int slots, Engine::GameObject* folder) {
    auto* location = Engine::GameObject::Create(name, folder);
    // A negative count leaves out the Buttons child altogether, while 0 would make an empty one;
    // the error test needs the first case.
    if (slots < 0) return location;
    auto* buttons = Engine::GameObject::Create("Buttons", location);
    for (int i = 0; i < slots; ++i) Engine::GameObject::Create("Slot" + std::to_string(i + 1), buttons);
    return location;
}

TEST(LevelMapAssistantTest, LevelsAreNumberedAcrossLocationsAndALevelFindsItsLocation) {
    Engine::World world{1};
    Engine::WorldScope scope(world);
    auto* folder = Engine::GameObject::Create("Locations");
    folder->SetActive(false);
    auto* holder = Engine::GameObject::Create("Map");
    auto* assistant = holder->AddComponent<Meta::LevelMapAssistant>();
    for (auto [name, slots] : {std::pair{"A", 20}, std::pair{"B", 25}, std::pair{"C", 15}})
        assistant->locationPrototypes.emplace_back(Location(name, slots, folder));
    // A and B hold 45 slots together, too few for 50 levels, so C is needed as well. Its slots run
    // on to 60, because a location is always taken whole.
    assistant->BuildCatalogue(50);
    ASSERT_EQ(assistant->GetLocationCount(), 3);
    const int expected[3][2] = {{1, 20}, {21, 45}, {46, 60}};
    for (int order = 0; order < 3; ++order) {
        const Meta::MapLocationInfo* info = assistant->GetLocationInfo(order);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->firstLevel, expected[order][0]) << order;
        EXPECT_EQ(info->lastLevel, expected[order][1]) << order;
    }
    EXPECT_EQ(assistant->GetLocationInfo(3), nullptr);

    auto* content = Engine::GameObject::Create("Content");
    struct Case {
        int level;
        const char* location;
        int order;
    };
    // Levels outside the catalogue are clamped to its ends: 61 gives the last location, 0 and -3
    // the first. The location is still created, but it has no button for such a level.
    const Case cases[] = {{1, "A", 0},  {20, "A", 0}, {21, "B", 1}, {45, "B", 1},
                          {46, "C", 2}, {61, "C", 2}, {0, "A", 0},  {-3, "A", 0}};
    for (const Case& c : cases) {
        Meta::MapLocation* location = assistant->CreateNewLocationByLevelNumber(c.level, content);
        ASSERT_NE(location, nullptr) << c.level;
        EXPECT_EQ(location->gameObject()->name(), c.location) << c.level;
        EXPECT_EQ(location->order, c.order) << c.level;
        EXPECT_EQ(location->GetLevelCount(), assistant->GetLocationInfo(c.order)->levelCount);
        if (c.level >= location->firstLevel && c.level <= location->lastLevel) {
            ASSERT_NE(location->GetLevelButton(c.level), nullptr);
            // Slots are counted from 1 within their location: level 45 lies in B, which starts at
            // 21, so its button is Slot25.
            EXPECT_EQ(location->GetLevelButton(c.level)->name(),
                      "Slot" + std::to_string(c.level - location->firstLevel + 1));
        } else {
            EXPECT_EQ(location->GetLevelButton(c.level), nullptr) << c.level;
        }
    }

    // More levels than one round of slots: the locations repeat in order, one slot past the last level.
    assistant->BuildCatalogue(100);
    // One round ends at level 60, a second A reaches 80 and a second B reaches 105. That is the
    // first end beyond 100 that leaves room for the slot after the last level.
    ASSERT_EQ(assistant->GetLocationCount(), 5);
    EXPECT_EQ(assistant->GetLocationInfo(3)->prototype->name(), "A");
    EXPECT_EQ(assistant->GetLocationInfo(3)->firstLevel, 61);
    EXPECT_EQ(assistant->GetLocationInfo(4)->lastLevel, 105);
}

TEST(LevelMapAssistantTest, ALocationWithoutAButtonsFolderIsAnErrorAndHoldsNoLevels) {
    Engine::World world{1};
    Engine::WorldScope scope(world);
    auto* folder = Engine::GameObject::Create("Locations");
    folder->SetActive(false);
    auto* assistant = Engine::GameObject::Create("Map")->AddComponent<Meta::LevelMapAssistant>();
    assistant->locationPrototypes.emplace_back(Location("Broken", -1, folder));
    std::vector<std::string> errors;
    // Only errors are collected, so other log output cannot upset the count of one below. The
    // listener refers to the local vector and is disconnected as soon as the build is done.
    auto listening = world.log().Subscribe([&errors](Engine::LogType type, const std::string& text) {
        if (type == Engine::LogType::Error) errors.push_back(text);
    });
    assistant->BuildCatalogue(10);  // Must end although no location holds a level.
    listening.Disconnect();
    ASSERT_EQ(assistant->GetLocationCount(), 1);
    EXPECT_EQ(assistant->GetLocationInfo(0)->levelCount, 0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(Meta::LevelMapAssistant::kNoButtonsFolder), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("Broken"), std::string::npos) << errors[0];
}

// Builds the whole play scene and opens the level map before each test, so the tests start on the
// LevelList page with level 1 in view and a fresh world.
class LevelMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        {
            Engine::WorldScope scope(world);
            Profile::TrueTime::SetTimeSource(std::make_shared<Profile::Testing::FakeTimeSource>());
        }
        auto built = App::PlayScene::Build(world);
        ASSERT_TRUE(built) << built.error();
        scene = std::move(built).value();
        // The levels must have been loaded before the click below, which opens the map page; these
        // frames give the scene time for that.
        world.RunFrames(40);
        ASSERT_TRUE(scene->levelsLoaded());
        ASSERT_EQ(Run("click 270 528\nwait 40\nexpect-page LevelList\n"), "");
        map = scene->interface()->GetComponentInChildren<Meta::LevelMapDisplayer>();
        ASSERT_NE(map, nullptr);
    }
    // Plays a script against the scene: each turn advances the script on the current page and then
    // runs one frame. It returns the first failure's text, or an empty string when no step failed.
    std::string Run(const std::string& text, int frames = 400) {
        auto script = App::PlayScript::Parse(text, "test script");
        EXPECT_TRUE(script) << script.error();
        // EXPECT_TRUE records the failure but does not leave the function, so this return keeps
        // the loop from using a script that was not parsed.
        if (!script) return "bad script";
        for (int i = 0; i < frames && !script->finished(); ++i) {
            auto step = script->Advance(scene->CurrentPage());
            if (!step.failure.empty()) return step.failure;
            world.Frame();
        }
        return "";
    }
    // Three kinds of answer must be kept apart: the name of the button's kind, an empty string for
    // a slot that has no button, and "not built" when the level's location is not live.
    std::string Kind(int level) const {
        Meta::MapLocation* location = map->LocationOfLevel(level);
        return location ? location->ButtonKind(level) : "not built";
    }
    // Scrolls until the level's location is live (the map holds only locations near the view).
    void ScrollTo(int level) {
        // A negative y moves the map down and brings higher levels into view. Each step is 300
        // pixels, and the limit of 200 steps ends the search if the level never turns up.
        for (int i = 0; i < 200 && !map->LocationOfLevel(level); ++i)
            map->Move({0, level > VisibleMiddleLevel() ? -300.0f : 300.0f});
    }
    int VisibleMiddleLevel() const {
        int best = 1;
        float bestDistance = 1e9f;
        for (auto& [order, location] : map->locationsList)
            for (int level = location->firstLevel; level <= location->lastLevel; ++level) {
                // 480 is half of the 960-pixel screen height, so the level whose button is nearest
                // to the middle wins. Only live locations are searched; with none the answer is 1.
                const float d = std::fabs(map->ScreenY(location->GetLevelButton(level), {}) - 480);
                if (d < bestDistance) bestDistance = d, best = level;
            }
        return best;
    }
    // Gives each listed level a best score of 5000. The refresh comes once, after all the scores
    // are in, so that the buttons are brought up to date with the complete set.
    void Score(std::initializer_list<int> levels) {
        Profile::CurrentUser* user = Profile::CurrentUser::main();
        for (int level : levels)
            user->UpdateLevelStatistic(level, [](Profile::User::LevelStatistic& s) { s.bestScore = 5000; });
        Profile::ItemCounter::RefreshAll();
    }
    int LevelCount() const { return scene->levelCount(); }

    // The world is declared before the scene and so is destroyed after it. The map pointer is not
    // owned: it points into the scene's interface and is valid only while the scene lives.
    Engine::World world{11};
    std::optional<App::PlayScene> scene;
    Meta::LevelMapDisplayer* map = nullptr;
};

TEST_F(LevelMapTest, AFreshProfileOpensOnLevelOneAsCurrentAndLocksTheRest) {
    ASSERT_GE(LevelCount(), 20);
    EXPECT_EQ(Kind(1), "LevelButtonCurrent");
    for (int level : {2, 3, 5, 10}) EXPECT_EQ(Kind(level), "LevelButtonLocked") << level;
    // Level 1's button is on screen, above the bottom bar.
    const float y = map->ScreenY(map->LevelSlot(1), {});
    // Insets are in scene units and ScreenY is in pixels measured from the bottom, hence the
    // product with PixelsPerUnit. The top limit is taken off the full height of 960.
    EXPECT_GT(y, map->bottomInset * map->PixelsPerUnit());
    EXPECT_LT(y, 960 - map->topInset * map->PixelsPerUnit());
    // A locked level has no button to press; the current one selects its level.
    EXPECT_EQ(map->LevelSlot(3)->GetComponentInChildren<UI::Button>(), nullptr);
    auto* current = map->LevelSlot(1)->GetComponentInChildren<Meta::LevelButton>();
    ASSERT_NE(current, nullptr);
    current->OnClick();
    world.RunFrames(30);
    EXPECT_EQ(scene->CurrentPage(), "LevelSelectedPopup");
    ASSERT_NE(Level::LevelDesign::selected(), nullptr);
    EXPECT_EQ(Level::LevelDesign::selected()->number, 1);
}

TEST_F(LevelMapTest, ButtonsFollowTheScoresOfTheProfile) {
    struct Case {
        std::initializer_list<int> scored;
        std::vector<std::pair<int, const char*>> kinds;
    };
    // The expected kinds depend on the level and the one before it. With scores on 1, 2 and 5,
    // level 3 is current because 2 is scored, 5 is locked because 4 is not, and 6 is current
    // because 5 is scored. Two levels can thus be current at once.
    const Case cases[] = {
        {{1}, {{1, "LevelButton"}, {2, "LevelButtonCurrent"}, {3, "LevelButtonLocked"}}},
        {{1, 2, 3, 4, 5}, {{5, "LevelButton"}, {6, "LevelButtonCurrent"}, {7, "LevelButtonLocked"}}},
        // A gap: level 3 has no score, so 4 stays locked though 5 has one.
        {{1, 2, 5},
         {{2, "LevelButton"},
          {3, "LevelButtonCurrent"},
          {4, "LevelButtonLocked"},
          {5, "LevelButtonLocked"},
          {6, "LevelButtonCurrent"}}},
    };
    for (const Case& c : cases) {
        // Scores would otherwise carry over from one case to the next and unlock levels that this
        // case expects to be locked.
        Profile::ProfileAssistant::ClearData();
        Score(c.scored);
        for (auto [level, kind] : c.kinds) EXPECT_EQ(Kind(level), kind) << "level " << level;
    }
    // A completed level shows the stars of its best score.
    auto* stars = map->LevelSlot(1)->GetComponentInChildren<UI::ScoreStarFromMemory>();
    ASSERT_NE(stars, nullptr);
    EXPECT_EQ(stars->level, 1);
    EXPECT_GE(stars->CountStars(), 1);
    EXPECT_TRUE(stars->gameObject()->activeInHierarchy());
}

TEST_F(LevelMapTest, TheMarkerFollowsTheLastLevelAndTheSlotsAfterItStayEmpty) {
    const int last = LevelCount();
    // Aims at the slot after the last level, since the marker stands there; the catalogue keeps at
    // least one such slot.
    ScrollTo(last + 1);
    EXPECT_EQ(Kind(last), "LevelButtonLocked");
    EXPECT_EQ(Kind(last + 1), "LevelButtonWIP");
    EXPECT_EQ(Kind(last + 2), "");
    // "Unlock all levels" completes every level: the last one too, then the marker.
    ASSERT_TRUE(App::PlayScript::Parse("develop unlock\n", "x"));
    App::PlaySession::Develop("unlock");
    ScrollTo(last);
    EXPECT_EQ(Kind(last), "LevelButton");
    EXPECT_EQ(Kind(last + 1), "LevelButtonWIP");
    Profile::CurrentUser* user = Profile::CurrentUser::main();
    for (int level = 1; level <= last; ++level) EXPECT_GT(user->GetScore(level), 0) << level;
}

TEST_F(LevelMapTest, ScrollingStopsAtBothEndsAndCancelsInertia) {
    const float ppu = map->PixelsPerUnit();
    auto bottomOfFirst = [&] {
        Meta::MapLocation* first = map->locationsList.count(0) ? map->locationsList.at(0).get() : nullptr;
        // NAN stands for a first location that is not live. It compares as not near to anything,
        // so the checks below fail instead of passing by chance.
        return first ? map->ScreenY(first->gameObject(), first->previousLocationConnector) : NAN;
    };
    // Opened on level 1 the map already rests on its bottom end: pushing it up does nothing.
    EXPECT_NEAR(bottomOfFirst(), map->bottomInset * ppu, 0.5f);
    // Inertia is set in the direction of the push, so the check shows that reaching the end clears
    // it; otherwise the map would press against its end in each frame.
    map->inertion = {0, 40};
    map->Move({0, 500});
    EXPECT_NEAR(bottomOfFirst(), map->bottomInset * ppu, 0.5f);
    EXPECT_EQ(map->inertion.y, 0) << "the end cancels inertia";

    // The other end: the last location's top stops at the header's edge.
    auto* assistant = Meta::LevelMapAssistant::main();
    const int lastOrder = assistant->GetLocationCount() - 1;
    // Moves towards the higher levels until the last location becomes live, which happens before
    // its top has reached the header.
    for (int i = 0; i < 400 && !map->locationsList.count(lastOrder); ++i) map->Move({0, -150});
    // The last location is 24 units (1,440 pixels) high: this moves past its top.
    for (int i = 0; i < 12; ++i) map->Move({0, -150});
    ASSERT_TRUE(map->locationsList.count(lastOrder));
    Meta::MapLocation* last = map->locationsList.at(lastOrder).get();
    EXPECT_NEAR(map->ScreenY(last->gameObject(), last->nextLocationConnector), 960 - map->topInset * ppu,
                0.5f);
    map->inertion = {0, -40};
    map->Move({0, -1});
    EXPECT_EQ(map->inertion.y, 0);
    EXPECT_FALSE(map->locationsList.count(0)) << "the first location went when it left the view";
}

TEST_F(LevelMapTest, AFlickKeepsScrollingWithInertiaThatDecaysToRest) {
    auto* content = map->content.get();
    const float start = content->localPosition.y;
    // A drag downwards over the map (clear of any button) in steps of 20 pixels a frame.
    EXPECT_EQ(Run("press 40 300\nwait 1\nmove 40 320\nwait 1\nmove 40 340\nwait 1\nmove 40 360\nwait 1\n"),
              "");
    EXPECT_TRUE(map->drag);
    // At 60 pixels a unit the 60 pixels of the drag are one scene unit, and the content's y falls
    // as the map goes down.
    EXPECT_NEAR(content->localPosition.y, start - 60.0f / 60, 0.01f)
        << "the map follows the pointer 60 pixels down";
    const float released = content->localPosition.y;
    EXPECT_EQ(Run("release 40 360\nwait 1\n"), "");
    EXPECT_FALSE(map->drag);
    EXPECT_EQ(scene->CurrentPage(), "LevelList") << "a drag selects no level";
    // Each frame the speed drops by friction x frame time (10 x 1/60 pixels a frame) and the map
    // keeps moving the same way.
    float speed = std::fabs(map->inertion.y);
    float y = content->localPosition.y;
    ASSERT_GT(speed, 10) << "the drag's last step carries on";
    // The speed starts above 10 and loses a sixth of a pixel per frame, 5 over these 30 frames, so
    // the map must still be moving at the end of the loop.
    for (int frame = 0; frame < 30; ++frame) {
        world.Frame();
        const float now = std::fabs(map->inertion.y);
        EXPECT_NEAR(now, speed - 10.0f / 60, 1e-3f) << frame;
        EXPECT_LT(content->localPosition.y, y) << "still moving down, frame " << frame;
        speed = now;
        y = content->localPosition.y;
    }
    // Twenty seconds at 60 frames a second can take off 200 pixels a frame in all, far more than
    // this drag gives, so the speed must have reached exactly 0.
    world.RunFrames(60 * 20);
    EXPECT_EQ(map->inertion.y, 0);
    const float rest = content->localPosition.y;
    world.RunFrames(5);
    EXPECT_EQ(content->localPosition.y, rest) << "at rest";
    EXPECT_LT(rest, released);
}

TEST_F(LevelMapTest, OnlyLocationsNearTheViewExist) {
    auto* assistant = Meta::LevelMapAssistant::main();
    // The margin in pixels above and below the screen within which a location stays live, so that
    // one is ready before it scrolls into view.
    const float band = map->spawnOffset;
    std::set<int> seen;
    // Step up the whole map and back, checking the live locations at each place.
    for (int step = 0; step < 160; ++step) {
        // The first 80 steps go up the map and the other 80 come back, 7,200 pixels each way, so
        // locations are both added and removed at either side.
        map->Move({0, step < 80 ? -90.0f : 90.0f});
        ASSERT_FALSE(map->locationsList.empty());
        // -2 marks that no location has been visited yet in this step, as orders start at 0. The
        // check for neighbours relies on the list being walked in ascending order.
        int previous = -2;
        for (auto& [order, location] : map->locationsList) {
            ASSERT_TRUE(location) << order;
            seen.insert(order);
            if (previous != -2) {
                EXPECT_EQ(order, previous + 1) << "live locations are consecutive";
            }
            previous = order;
            const float bottom = map->ScreenY(location->gameObject(), location->previousLocationConnector);
            const float top = map->ScreenY(location->gameObject(), location->nextLocationConnector);
            // A location may stay while either of its edges is inside the band; it has to be gone
            // once both lie beyond the same side.
            EXPECT_FALSE(bottom < -band && top < -band) << "location " << order << " wholly below";
            EXPECT_FALSE(bottom >= 960 + band && top >= 960 + band)
                << "location " << order << " wholly above";
        }
        // The live ones cover the screen (where the map reaches).
        const auto& lowest = *map->locationsList.begin();
        const auto& highest = *map->locationsList.rbegin();
        const float from =
            map->ScreenY(lowest.second->gameObject(), lowest.second->previousLocationConnector);
        const float to = map->ScreenY(highest.second->gameObject(), highest.second->nextLocationConnector);
        // The first location rests on the bottom inset, above the screen's lower edge, so coverage
        // down to 0 is asked for only when another location exists below. The top edge is treated
        // the same way.
        if (lowest.first > 0) {
            EXPECT_LE(from, 0) << "step " << step;
        }
        if (highest.first < assistant->GetLocationCount() - 1) {
            EXPECT_GE(to, 960) << "step " << step;
        }
        EXPECT_LE(map->locationsList.size(), 3u);
    }
    EXPECT_EQ(static_cast<int>(seen.size()), assistant->GetLocationCount()) << "every location was shown";
    // The path runs through every built button, in level order.
    EXPECT_EQ(map->line->points.size(), map->waypoints.size());
    EXPECT_GE(map->waypoints.size(), 2u);
}

}  // namespace

namespace {

TEST_F(LevelMapTest, OpeningALockedLevelDirectlyStillShowsItsPopup) {
    // What `kestrov play --level N` does, for designers and tests, whatever the level's lock.
    ASSERT_EQ(Kind(5), "LevelButtonLocked");
    // Opens the level through the scene instead of a map button, since a locked level has none to
    // press.
    scene->OpenLevel(5, {});
    world.RunFrames(30);
    EXPECT_EQ(scene->CurrentPage(), "LevelSelectedPopup");
    ASSERT_NE(Level::LevelDesign::selected(), nullptr);
    EXPECT_EQ(Level::LevelDesign::selected()->number, 5);
    // Opening the popup must not count as progress: the button keeps its kind because no score was
    // written.
    EXPECT_EQ(Kind(5), "LevelButtonLocked") << "the map itself is unchanged";
}

}  // namespace
