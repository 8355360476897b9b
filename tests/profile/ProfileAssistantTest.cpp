/*
 * Drives the profile assistant inside a simulated world and checks what reaches the player's
 * inventory, the preference store, the notification list and the cloud save hook. Tests start a
 * profile, change the current user in memory, call the assistant's static functions, then read
 * back the user or the stored profile. Hooks and the save throttle live in shared state outside
 * the fixture, so the constructor sets them before a test body runs. Time moves only when a test
 * steps it, which makes throttle results exact.
 */
#include "ProfileTestWorld.h"
#include "profile/ItemCounter.h"
#include "profile/LifeSystemTask.h"
#include "profile/ProfileAssistant.h"

namespace Kestrov::Profile::Testing {
namespace {

class ProfileAssistantTest : public ProfileTestWorld {
protected:
    ProfileAssistantTest() {
        ProfileServices::Current().cloudSave = [this] { ++cloudSaves; };
        // The throttle on the world's clock, so the test steps its 3 seconds.
        ProfileAssistant::saveAccess() = Kit::DelayedAccess(Kit::DelayedAccess::WorldRealtime(), 3);
    }
    // Counts calls of the cloud save hook. Each test gets a new fixture, so it starts at 0.
    int cloudSaves = 0;
};

TEST_F(ProfileAssistantTest, TheShippedFirstStartInventoryIsRead) {
    StartProfile();
    std::map<ItemID, int> counts;
    for (auto& item : assistant->firstStartInventory) counts[item.type] = item.initialCount;
    // The size must be checked before the lookups below, because operator[] inserts a missing item
    // with count 0 and would hide the gap.
    EXPECT_EQ(counts.size(), allItemIDs.size());  // Every item the game reads is listed.
    EXPECT_EQ(counts[ItemID::life], 5);
    EXPECT_EQ(counts[ItemID::lifeslot], 5);
    EXPECT_EQ(counts[ItemID::coin], 200);
    for (ItemID booster : {ItemID::extramoves, ItemID::paint, ItemID::surprise, ItemID::pearl, ItemID::glove,
                           ItemID::firework, ItemID::tornado})
        EXPECT_EQ(counts[booster], 3) << ItemIDName(booster);
}

TEST_F(ProfileAssistantTest, ABadFirstStartInventoryIsAnErrorNamingTheEntry) {
    struct Case {
        const char* text;
        const char* mentions;
    };
    // Entries are numbered from 1 in messages. In the second case "coin" and "0" name the same
    // item, so mixing names and numbers still counts as a duplicate.
    const Case cases[] = {
        {"<firstStartInventory><item type=\"gold\" count=\"1\"/></firstStartInventory>",
         "item 1: \"gold\" is not an item"},
        {"<firstStartInventory><item type=\"coin\" count=\"1\"/><item type=\"0\" "
         "count=\"2\"/></firstStartInventory>",
         "item 2: \"0\" is listed twice"},
        {"<firstStartInventory><item type=\"life\" count=\"five\"/></firstStartInventory>",
         "\"five\" is not a whole"},
        {"<inventory/>", "not \"firstStartInventory\""},
        {"<firstStartInventory>", "not XML"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto list = ProfileAssistant::ParseFirstStartInventory(c.text, "start.xml");
        ASSERT_FALSE(list);
        EXPECT_NE(list.error().find("start.xml"), std::string::npos);
        EXPECT_NE(list.error().find(c.mentions), std::string::npos) << list.error();
    }
    // A numeric type is accepted in place of a name, and a negative count is kept as it is.
    auto numbered = ProfileAssistant::ParseFirstStartInventory(
        "<firstStartInventory><item type=\"101\" count=\"-2\"/></firstStartInventory>", "x");
    ASSERT_TRUE(numbered);
    EXPECT_EQ(numbered.value()[0].type, ItemID::firework);
    EXPECT_EQ(numbered.value()[0].initialCount, -2);
}

TEST_F(ProfileAssistantTest, EveryPageSavesLocallyAndSavePagesStartAThrottledCloudSave) {
    StartProfile();
    StartTime(DateTime::FromDate(2024, 3, 1, 12, 0, 0));
    User()[ItemID::coin] = 77;
    ProfileAssistant::OnPageShown("");
    EXPECT_EQ(UserUtils::InspectStoredProfile(world.preferences()).user->GetItem(ItemID::coin), 77);
    EXPECT_EQ(cloudSaves, 0);
    ProfileAssistant::OnPageShown("SAVE");
    EXPECT_EQ(cloudSaves, 1);
    // With a limit of 3 seconds, the call at second 0 passes, the one at second 2 is refused and
    // the one at second 3 passes. A refused call therefore does not restart the wait.
    RunSeconds(2);
    ProfileAssistant::OnPageShown("SAVE");
    EXPECT_EQ(cloudSaves, 1);
    RunSeconds(1);
    ProfileAssistant::OnPageShown("SAVE");
    EXPECT_EQ(cloudSaves, 2);

    // While connecting, even the local save is skipped: the store keeps 77 although memory holds
    // 5. The 5 seconds outlast the throttle, so only the flag can be what holds the cloud save
    // back.
    assistant->isConnecting = true;
    User()[ItemID::coin] = 5;
    RunSeconds(5);
    ProfileAssistant::OnPageShown("SAVE");
    EXPECT_EQ(cloudSaves, 2);
    EXPECT_EQ(UserUtils::InspectStoredProfile(world.preferences()).user->GetItem(ItemID::coin), 77);
}

TEST_F(ProfileAssistantTest, NoCloudSaveWhileTrustedTimeIsUnknown) {
    StartProfile();
    // Without a known time the cloud save is held back, but the local save still happens.
    StartTime(std::nullopt);
    ProfileAssistant::OnPageShown("SAVE");
    EXPECT_EQ(cloudSaves, 0);
    EXPECT_TRUE(world.preferences().HasKey(UserUtils::userSaveKey));
}

TEST_F(ProfileAssistantTest, ThreeRemindersAreDueThreeDaysAwayTwelveSecondsApart) {
    StartProfile();
    world.Frame();  // Start runs the reminders.
    for (int n = 1; n <= 3; ++n) {
        auto reminder = notifications->Find("IMissYou" + std::to_string(n));
        ASSERT_TRUE(reminder) << n;
        // The offsets are 72 hours for the first, then 72 hours plus 12 and plus 24 seconds.
        EXPECT_EQ(reminder->whenUtc, deviceUtc + Hours(72) + Seconds(12 * (n - 1)));
        EXPECT_EQ(reminder->title, "notifications/i-miss-you-title");
        EXPECT_EQ(reminder->message, "notifications/i-miss-you-message" + std::to_string(n));
    }
    EXPECT_EQ(
        ProfileAssistant::RequriedLocalizationKeys(),
        (std::vector<std::string>{"notifications/lives-title", "notifications/lives-message",
                                  "notifications/i-miss-you-title", "notifications/i-miss-you-message1",
                                  "notifications/i-miss-you-message2", "notifications/i-miss-you-message3"}));
}

TEST_F(ProfileAssistantTest, UnlockAllLevelsCompletesOnlyIncompleteLevels) {
    ProfileServices::Current().levelNumbers = [] { return std::vector<int>{1, 2, 3, 4}; };
    int mapRefreshes = 0;
    ProfileServices::Current().refreshLevelMap = [&] { ++mapRefreshes; };
    StartProfile();
    User().sessions[2] = {900, 1, 1};
    // Score 0 marks level 3 as incomplete. Unlocking raises only the score to 1 and leaves the
    // other statistics alone, while level 2 keeps its 900.
    User().sessions[3] = {0, 5, 0, 5};
    ProfileAssistant::UnlockAllLevels();
    EXPECT_EQ(User().GetScore(1), 1);
    EXPECT_EQ(User().GetScore(2), 900);
    EXPECT_EQ(User().sessions.at(3), (User::LevelStatistic{1, 5, 0, 5, 0}));
    // Levels 1 to 4 are now complete, so the current level is 5, one past the last.
    EXPECT_EQ(User().level(), 5);
    EXPECT_EQ(mapRefreshes, 1);
    // Nothing here calls Save, so the unlock itself must have written the profile.
    EXPECT_EQ(UserUtils::InspectStoredProfile(world.preferences()).user->level(), 5);
}

TEST_F(ProfileAssistantTest, ClearDataRemovesTheProfileAndTheSavedSession) {
    StartProfile();
    User()[ItemID::coin] = 1;
    ASSERT_TRUE(User().Save());
    ASSERT_TRUE(world.preferences().Transaction([](Engine::PreferenceStore& s) {
        s.SetString("lastSession", "<session/>");
        s.SetString("lastSession@", "1");
        s.SetString("Language", "English");
    }));
    // Created before the clear, so its text must follow the reset: 200 is the first start coin
    // count, not the 1 set above.
    auto counter = Engine::GameObject::Create("Coins")->AddComponent<ItemCounter>();
    ProfileAssistant::ClearData();
    EXPECT_FALSE(world.preferences().HasKey("currentUser"));
    EXPECT_FALSE(world.preferences().HasKey("lastSession"));
    EXPECT_FALSE(world.preferences().HasKey("lastSession@"));
    EXPECT_TRUE(world.preferences().HasKey("Language"));
    EXPECT_TRUE(User().IsEmpty());
    EXPECT_EQ(counter->text, "200");
}

TEST_F(ProfileAssistantTest, DeveloperCommandsAddItems) {
    StartProfile();
    StartTime(DateTime::FromDate(2024, 3, 1, 12, 0, 0));
    User()[ItemID::life] = 1;
    std::map<std::string, std::function<void()>> commands;
    for (auto& command : ProfileAssistant::DebugCommands()) commands[command.label] = command.action;
    // Labels are map keys, so a repeated label would also lower this count.
    ASSERT_EQ(commands.size(), 5u);
    commands.at("Add Coins")();
    EXPECT_EQ(User()[ItemID::coin], 300);
    commands.at("Add Lifes")();
    EXPECT_EQ(User()[ItemID::life], 5);
    commands.at("Add Some Stuff")();
    // 200 starting coins plus 100 gave 300, and this command adds 10 more; gloves go from 3 to 13.
    EXPECT_EQ(User()[ItemID::coin], 310);
    EXPECT_EQ(User()[ItemID::glove], 13);
    EXPECT_EQ(User()[ItemID::spin], 10 + 0);
    // Lives stay at 5, the number of life slots, and the slots do not grow either.
    EXPECT_EQ(User()[ItemID::life], 5);
    EXPECT_EQ(User()[ItemID::lifeslot], 5);
}

}  // namespace
}  // namespace Kestrov::Profile::Testing
