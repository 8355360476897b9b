/*
 * Exercises a player profile as plain data, as an item ledger and as stored XML. The fixture
 * starts a profile before each test, but the tests mostly build their own with Create() and edit
 * its public fields directly, so what they check does not depend on the running one. Item access
 * goes through operator[], which fills in starting counts and reports changes to the recorded
 * analytics. The later tests send profiles through UserUtils and Deserialize, and the last one
 * makes a profile current and looks at the shared TrueTime task list.
 */
#include "ProfileTestWorld.h"
#include "profile/CurrentUser.h"
#include "profile/DailySpinTask.h"
#include "profile/LifeSystemTask.h"
#include "profile/RewardedSpinTask.h"

namespace Kestrov::Profile::Testing {
namespace {

class CurrentUserTest : public ProfileTestWorld {
protected:
    CurrentUserTest() { StartProfile(); }
};

TEST_F(CurrentUserTest, TheLevelIsOneAfterTheHighestCompletedLevel) {
    // The statistic's fields are, in order: best score, total, successed, failed and escaped
    // sessions. {0, 4, 0, 4, 0} is thus four sessions, all failed.
    struct Case {
        const char* name;
        std::vector<std::pair<int, User::LevelStatistic>> sessions;
        int expectedLevel;
    };
    // A level counts as completed by its best score: {100} leaves every session count at zero and
    // still counts. Gaps do not matter either, as scores on 1, 2 and 5 give 5 + 1 = 6, and so does
    // no score at all, which gives 1.
    const Case cases[] = {
        {"no statistics", {}, 1},
        {"scores on 1, 2 and 5", {{1, {100}}, {2, {50}}, {5, {10}}}, 6},
        {"only failed sessions do not count", {{1, {0, 4, 0, 4, 0}}}, 1},
        {"a failed level after a completed one", {{1, {10, 1, 1}}, {2, {0, 3, 0, 3}}}, 2},
        {"a completed level 7 alone", {{7, {1}}}, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new profile for each case keeps the sessions of one from raising the level of the
        // next.
        auto user = CurrentUser::Create();
        for (auto& [number, statistic] : c.sessions) user->sessions[number] = statistic;
        EXPECT_EQ(user->level(), c.expectedLevel);
    }
}

TEST_F(CurrentUserTest, UpdateLevelStatisticBooksWinsLossesAndEscapes) {
    auto user = CurrentUser::Create();
    // Builds the callback that UpdateLevelStatistic runs on the level's entry. The callback edits
    // the entry in place and has to keep the total in step with the outcome counts itself.
    auto win = [](int score) {
        return [score](User::LevelStatistic& s) {
            s.bestScore = std::max(s.bestScore, score);
            ++s.totalCount;
            ++s.successedCount;
        };
    };
    user->UpdateLevelStatistic(3, win(500));
    user->UpdateLevelStatistic(3, win(200));  // A lower score keeps the best.
    user->UpdateLevelStatistic(3, [](User::LevelStatistic& s) { ++s.totalCount, ++s.failedCount; });
    user->UpdateLevelStatistic(3, [](User::LevelStatistic& s) { ++s.totalCount, ++s.escapedCount; });
    // Two wins, one loss and one escape make a total of 4. The exact counts also show that the
    // first update started from an entry of zeros.
    EXPECT_EQ(user->sessions.at(3), (User::LevelStatistic{500, 4, 2, 1, 1}));
    EXPECT_EQ(user->GetScore(3), 500);
    EXPECT_EQ(user->GetScore(4), 0);
    // Asking for the score of an unplayed level must not insert an entry, or a mere read would add
    // a session to the profile.
    EXPECT_EQ(user->sessions.count(4), 0u);
}

TEST_F(CurrentUserTest, ReadingANewItemCreatesItWithItsFirstStartCountOnce) {
    auto user = CurrentUser::Create();
    // The shipped first-start inventory.
    EXPECT_EQ((*user)[ItemID::coin], 200);
    EXPECT_EQ((*user)[ItemID::life], 5);
    EXPECT_EQ((*user)[ItemID::lifeslot], 5);
    EXPECT_EQ((*user)[ItemID::glove], 3);
    // at() throws for a missing key, so this shows that the read above stored the count and did
    // not just return a default.
    EXPECT_EQ(user->inventory.at(ItemID::coin), 200);
    // A second read keeps the stored value even when the list changed.
    assistant->firstStartInventory = {{ItemID::coin, 999}};
    EXPECT_EQ((*user)[ItemID::coin], 200);
    // Filling in a starting count is not a change by the player, so it sends no event.
    EXPECT_TRUE(analytics->events.empty());
}

TEST_F(CurrentUserTest, WritingACountSendsTheChangeAndTheSameCountSendsNothing) {
    auto user = CurrentUser::Create();
    (*user)[ItemID::coin] = 150;
    // Nothing read the coins before this write, yet the change is measured from the starting
    // count: 150 - 200 = -50.
    ASSERT_EQ(analytics->events.size(), 1u);
    const auto& event = analytics->events[0];
    EXPECT_EQ(event.name, "Item Count Changed");
    EXPECT_EQ(event.sum, -50.0f);
    EXPECT_EQ(event.keys, (std::vector<std::string>{"ItemID:coin", "Balance:-50", "Total:150"}));
    (*user)[ItemID::coin] = 150;
    // The event count stays at 1 because the new count equals the stored one.
    EXPECT_EQ(analytics->events.size(), 1u);
    EXPECT_EQ(user->inventory.at(ItemID::coin), 150);
    (*user)[ItemID::firework] += 2;
    EXPECT_EQ(analytics->events.back().keys[0], "ItemID:firework");
    // The compound add reads first, which creates the item with its starting 3, and then writes 3
    // + 2 = 5.
    EXPECT_EQ(analytics->events.back().keys[2], "Total:5");
}

TEST_F(CurrentUserTest, AProfileIsEmptyUntilItLeavesTheFirstLevelOrItsStartingItems) {
    auto user = CurrentUser::Create();
    EXPECT_TRUE(user->IsEmpty());
    (void)(*user)[ItemID::coin];
    // The read has put 200 coins into the inventory. Emptiness therefore depends on counts that
    // differ from the starting ones, not on the inventory having no entries.
    EXPECT_TRUE(user->IsEmpty());
    (*user)[ItemID::coin] = 201;
    EXPECT_FALSE(user->IsEmpty());
    (*user)[ItemID::coin] = 200;
    // Only the present counts matter: going to 201 and back to 200 leaves no trace.
    EXPECT_TRUE(user->IsEmpty());
    // A score on level 1 raises the level to 2, which is enough although the coins are back at
    // their starting count.
    user->sessions[1].bestScore = 10;
    EXPECT_FALSE(user->IsEmpty());
}

TEST_F(CurrentUserTest, CompareToLooksAtTheBackendIdOnly) {
    auto a = CurrentUser::Create();
    auto b = CurrentUser::Create();
    // Equal ids match in spite of the different names. The ids are compared with case, so "U1" and
    // "u1" below are different players.
    a->userID = b->userID = "U1";
    a->name = "one";
    EXPECT_TRUE(a->CompareTo(*b));
    b->userID = "u1";
    EXPECT_FALSE(a->CompareTo(*b));
}

TEST_F(CurrentUserTest, TheProfileXmlHasTheStoredShape) {
    auto user = CurrentUser::Create();
    user->userID = "U1";
    user->name = "Ann";
    user->lastSave = DateTime(638'450'000'000'000'000);
    // Writing to the map directly bypasses operator[], so the stored inventory holds this one item
    // and no starting counts.
    user->inventory[ItemID::coin] = 120;
    user->sessions[2] = {300, 4, 1, 2, 1};
    user->lifeSystem->nextLifeTime = DateTime(638'450'000'000'000'123);
    // Times and spans are stored in ticks of 100 nanoseconds: 2 h = 7,200 s = 72,000,000,000
    // ticks.
    user->dailySpin->zone = Hours(2);
    const std::string text = UserUtils::ProfileText(*user);
    // The whole text is compared, so the order of attributes and the indentation count too. Times
    // that are not set leave out their attribute, while their element stays, as the bare
    // rewardedspin shows.
    EXPECT_EQ(
        text,
        "<user lastSave=\"638450000000000000\" id=\"U1\" device=\"test-device\" name=\"Ann\">\n"
        "  <life time=\"638450000000000123\" />\n"
        "  <dailyspin zone=\"72000000000\" />\n"
        "  <rewardedspin />\n"
        "  <inventory>\n"
        "    <item item=\"0\" count=\"120\" />\n"
        "  </inventory>\n"
        "  <sessions>\n"
        "    <session level=\"2\" score=\"300\" total=\"4\" successed=\"1\" failed=\"2\" escaped=\"1\" />\n"
        "  </sessions>\n"
        "</user>\n");
}

TEST_F(CurrentUserTest, AProfileWrittenAndReadBackIsTheSame) {
    auto user = CurrentUser::Create();
    user->userID = "backend-7";
    // Differs from the fixture's "test-device", which a profile without a stored device would get,
    // so a lost attribute would show.
    user->hardwareID = "device-of-last-run";
    user->name = "Zoë <&> \"quoted\"";
    user->facebookID = "";  // Not part of the stored profile.
    user->lastSave = DateTime::FromDate(2024, 2, 1, 12, 30, 0);
    // Gives each item its own count, so that counts swapped between items would be noticed.
    for (ItemID item : allItemIDs) user->inventory[item] = static_cast<int>(item) * 3 + 1;
    user->inventory[ItemID::coin] = -5;  // Stored as it is.
    user->sessions[1] = {100, 3, 1, 1, 1};
    user->sessions[12] = {0, 9, 0, 9, 0};
    // The largest 32-bit int must survive both the writing and the parsing.
    user->sessions[40] = {2147483647, 1, 1, 0, 0};
    user->lifeSystem->nextLifeTime = DateTime::FromDate(2024, 3, 1, 12, 10, 0);
    user->lifeSystem->unlimitedLivesEnd = DateTime::FromDate(2024, 3, 2, 0, 0, 0);
    user->dailySpin->nextFreeSpin = DateTime::FromDate(2024, 3, 2, 8, 0, 0);
    // A negative offset that is not a whole number of hours, -7:30, checks both the sign and the
    // minutes.
    user->dailySpin->zone = Hours(-7) - Minutes(30);
    user->rewardedSpin->nextReward = DateTime::FromDate(2024, 3, 1, 14, 0, 0);

    ASSERT_TRUE(user->Save());
    auto read = UserUtils::InspectStoredProfile(world.preferences());
    // Stops the test here on failure, since the profile is dereferenced next.
    ASSERT_EQ(read.status, UserUtils::StoredProfile::Status::Loaded) << read.problem;
    const CurrentUser& back = *read.user;
    EXPECT_EQ(back.userID, user->userID);
    EXPECT_EQ(back.hardwareID, user->hardwareID);
    EXPECT_EQ(back.name, user->name);
    EXPECT_EQ(back.lastSave, user->lastSave);
    EXPECT_EQ(back.inventory, user->inventory);
    EXPECT_EQ(back.sessions, user->sessions);
    // The stored XML has no attribute for this number; it is the sum of the session totals, 3 + 9
    // + 1 = 13.
    EXPECT_EQ(back.sessionCount, 3 + 9 + 1);
    EXPECT_EQ(back.lifeSystem->nextLifeTime, user->lifeSystem->nextLifeTime);
    EXPECT_EQ(back.lifeSystem->unlimitedLivesEnd, user->lifeSystem->unlimitedLivesEnd);
    EXPECT_EQ(back.dailySpin->nextFreeSpin, user->dailySpin->nextFreeSpin);
    EXPECT_EQ(back.dailySpin->zone, user->dailySpin->zone);
    EXPECT_EQ(back.rewardedSpin->nextReward, user->rewardedSpin->nextReward);
    // Comparing the texts also covers stored values that have no check of their own above.
    EXPECT_EQ(UserUtils::ProfileText(back), UserUtils::ProfileText(*user));
}

TEST_F(CurrentUserTest, ReadingKeepsDefaultsForMissingPartsAndTheLastOfDuplicateItems) {
    pugi::xml_document document;
    ASSERT_TRUE(
        document.load_string("<user name=\"N\"><inventory><item item=\"0\" count=\"1\"/><item item=\"0\" "
                             "count=\"7\"/></inventory></user>"));
    auto user = CurrentUser::Deserialize(document.document_element());
    ASSERT_TRUE(user) << user.error();
    // Without a device attribute the profile takes the identifier of the device it is read on.
    EXPECT_EQ(user.value()->hardwareID, "test-device");
    EXPECT_EQ(user.value()->userID, "");
    EXPECT_FALSE(user.value()->lastSave);
    EXPECT_EQ(user.value()->inventory.at(ItemID::coin), 7);
    EXPECT_TRUE(user.value()->sessions.empty());
    EXPECT_FALSE(user.value()->lifeSystem->nextLifeTime);
}

TEST_F(CurrentUserTest, ANumberThatDoesNotReadIsAnErrorNamingIt) {
    struct Case {
        const char* xml;
        const char* mentions;
    };
    // Numbers must be readable to their last character and fit their type: "12a" is refused, and
    // so is 99999999999, which exceeds a 32-bit int. A wrong root element or a missing item id is
    // an error as well, not a default.
    const Case cases[] = {
        {"<user><inventory><item item=\"0\" count=\"lots\"/></inventory></user>", "\"count\": \"lots\""},
        {"<user><inventory><item item=\"0\" count=\"99999999999\"/></inventory></user>", "count"},
        {"<user><sessions><session level=\"x\"/></sessions></user>", "\"level\""},
        {"<user lastSave=\"12a\"/>", "lastSave"},
        {"<profile/>", "not \"user\""},
        {"<user><inventory><item count=\"3\"/></inventory></user>", "lacks"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        pugi::xml_document document;
        // Every text is well-formed XML, so the failure expected below comes from Deserialize and
        // not from the parser.
        ASSERT_TRUE(document.load_string(c.xml));
        auto user = CurrentUser::Deserialize(document.document_element());
        ASSERT_FALSE(user);
        EXPECT_NE(user.error().find(c.mentions), std::string::npos) << user.error();
    }
}

TEST_F(CurrentUserTest, MakingAProfileCurrentSchedulesItsTasksInOrder) {
    StartTime(DateTime::FromDate(2024, 3, 1, 12, 0, 0));
    auto user = CurrentUser::Create();
    user->rewardedSpin->nextReward = DateTime::FromDate(2024, 3, 1, 13, 0, 0);
    CurrentUser::SetMain(user);
    std::vector<std::string> ids;
    for (auto& task : TrueTime::tasks()) ids.push_back(task->uniqueID);
    // The comparison is exact, so an extra or repeated task would fail it just as a wrong order
    // would.
    EXPECT_EQ(ids, (std::vector<std::string>{"Life", "DailySpin", "RewardedSpin"}));
    // Ids cannot tell the tasks of two profiles apart, so the pointer shows that the listed task
    // belongs to the new profile.
    EXPECT_EQ(TrueTime::tasks()[0].get(), user->lifeSystem.get());
}

}  // namespace
}  // namespace Kestrov::Profile::Testing
