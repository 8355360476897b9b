/*
 * Checks the JSON text in which a profile travels to the cloud and back, and the shorter record of
 * a friend. CurrentUser::SerializeJSON writes the text, and DeserializeJSON gives either a new
 * user or an error that names the part at fault. The text carries one best score per level, so
 * play counts are lost on the way, and the user's id is not in it. For friends, ReadJSON returns
 * the error, while DeserializeJSON logs it and gives no friend.
 */
#include "ProfileTestWorld.h"
#include "kit/JSONUtility.h"
#include "profile/DailySpinTask.h"
#include "profile/FriendUser.h"
#include "profile/LifeSystemTask.h"
#include "profile/RewardedSpinTask.h"

namespace Kestrov::Profile::Testing {
namespace {

class CloudJSONTest : public ProfileTestWorld {};

TEST_F(CloudJSONTest, TheCloudCopyHasItsMembersInOrderWithNullsForUnsetTimes) {
    auto user = CurrentUser::Create();
    user->name = "Ann";
    user->userID = "not-in-the-copy";
    user->inventory[ItemID::coin] = 120;
    user->inventory[ItemID::glove] = 2;
    user->sessions[1] = {300, 4, 1, 2, 1};
    // The last digits matter: a double near 6.4e17 moves in steps of 128 and could not hold the
    // 123, so ticks must be written as integers.
    user->lifeSystem->nextLifeTime = DateTime(638'450'000'000'000'123);
    // A tick is 100 ns, so two hours are 2 * 3600 * 10000000 = 72000000000 in the text.
    user->dailySpin->zone = Hours(2);
    EXPECT_EQ(user->SerializeJSON(),
              "{\"name\":\"Ann\",\"device\":\"test-device\","
              "\"life\":{\"time\":638450000000000123,\"unlimited\":null},"
              "\"dailyspin\":{\"time\":null,\"zone\":72000000000},"
              "\"rewardedspin\":{\"time\":null},"
              "\"inventory\":{\"0\":120,\"100\":2},\"score\":{\"1\":300}}");
}

TEST_F(CloudJSONTest, TheCloudCopyReadsBackWithTheBestScoresOnly) {
    auto user = CurrentUser::Create();
    user->name = "Zoë \"Z\"";
    user->hardwareID = "phone-2";
    // Each count is the item's number plus one, so a lost or swapped item shows, and so does coin,
    // whose number is 0.
    for (ItemID item : allItemIDs) user->inventory[item] = static_cast<int>(item) + 1;
    user->sessions[1] = {300, 4, 1, 2, 1};
    // Played but without a score: the entry for level 9 survives the trip, but its 3 plays do not,
    // so it reads back as a default statistic.
    user->sessions[9] = {0, 3, 0, 3, 0};
    user->lifeSystem->unlimitedLivesEnd = DateTime::FromDate(2024, 3, 2);
    user->dailySpin->nextFreeSpin = DateTime::FromDate(2024, 3, 2, 8);
    user->dailySpin->zone = Hours(-3);
    user->rewardedSpin->nextReward = DateTime::FromDate(2024, 3, 1, 14);
    auto back = CurrentUser::DeserializeJSON(user->SerializeJSON());
    ASSERT_TRUE(back) << back.error();
    const CurrentUser& read = *back.value();
    EXPECT_EQ(read.name, user->name);
    EXPECT_EQ(read.hardwareID, "phone-2");
    EXPECT_EQ(read.userID, "");
    EXPECT_EQ(read.inventory, user->inventory);
    EXPECT_EQ(read.GetScore(1), 300);
    EXPECT_EQ(read.sessions.at(1).totalCount, 0);
    EXPECT_EQ(read.sessions.at(9), User::LevelStatistic{});
    EXPECT_EQ(read.sessionCount, 0);
    EXPECT_FALSE(read.lifeSystem->nextLifeTime);
    EXPECT_EQ(read.lifeSystem->unlimitedLivesEnd, user->lifeSystem->unlimitedLivesEnd);
    EXPECT_EQ(read.dailySpin->nextFreeSpin, user->dailySpin->nextFreeSpin);
    EXPECT_EQ(read.dailySpin->zone, Hours(-3));
    EXPECT_EQ(read.rewardedSpin->nextReward, user->rewardedSpin->nextReward);
    EXPECT_TRUE(TrueTime::tasks().empty());  // Reading schedules nothing.
}

TEST_F(CloudJSONTest, TimesReadFromIntegersOrFloatingPointAndMissingOrNullClears) {
    struct Case {
        const char* life;
        std::optional<int64_t> expected;
    };
    const Case cases[] = {
        {"{\"time\":638450000000000123}", 638450000000000123},
        {"{\"time\":6.3845e17}", 638450000000000000},
        {"{\"time\":12.9}", 12},
        {"{\"time\":null}", std::nullopt},
        {"{}", std::nullopt},
        {"{\"time\":\"soon\"}", std::nullopt},
        {"{\"time\":1.0e300}", std::nullopt},
    };
    // A time that cannot be used clears the field and does not refuse the profile: that goes for
    // text and for 1.0e300, which is far outside 64 bits. An integer keeps all its digits, and
    // 12.9 is cut to 12.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.life);
        auto user = CurrentUser::DeserializeJSON(std::string("{\"life\":") + c.life + "}");
        ASSERT_TRUE(user) << user.error();
        auto time = user.value()->lifeSystem->nextLifeTime;
        EXPECT_EQ(time ? std::optional<int64_t>(time->Ticks()) : std::nullopt, c.expected);
    }
}

TEST_F(CloudJSONTest, ACloudCopyThatDoesNotReadIsAnErrorNamingThePart) {
    struct Case {
        const char* text;
        // A part of the error that must name the place. Unlike a bad time, a bad count or key
        // refuses the whole profile; 5000000000 fails because it does not fit a 32-bit int.
        const char* mentions;
    };
    const Case cases[] = {
        {"{\"name\":", "cloud profile: JSON"},
        {"[1,2]", "not a JSON object"},
        {"{\"inventory\":{\"coins\":5}}", "\"coins\" is not an item number"},
        {"{\"inventory\":{\"0\":5000000000}}", "item 0: the count"},
        {"{\"inventory\":{\"0\":1.5}}", "item 0: the count"},
        {"{\"score\":{\"x1\":5}}", "\"x1\" is not a level number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto user = CurrentUser::DeserializeJSON(c.text);
        ASSERT_FALSE(user);
        EXPECT_NE(user.error().find(c.mentions), std::string::npos) << user.error();
    }
    // A text past the limit is refused unread, whatever it holds; one at the limit reads.
    const std::string padding(CurrentUser::maximumCloudBytes - 2, ' ');
    auto atLimit = CurrentUser::DeserializeJSON("{" + padding + "}");
    EXPECT_TRUE(atLimit) << atLimit.error();
    auto tooLong = CurrentUser::DeserializeJSON("{" + padding + " }");
    ASSERT_FALSE(tooLong);
    EXPECT_NE(tooLong.error().find("1048577 bytes, more than the limit of 1048576"), std::string::npos)
        << tooLong.error();
    // The record is longer than two bytes, so the same padding takes it past the limit, which
    // holds for friends too.
    auto friendTooLong = FriendUser::ReadJSON(R"({"userID":"u7","fbID":"f7","name":"Bo"})" + padding);
    ASSERT_FALSE(friendTooLong);
    EXPECT_NE(friendTooLong.error().find("more than the limit"), std::string::npos) << friendTooLong.error();
    auto empty = CurrentUser::DeserializeJSON("{}");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty.value()->inventory.empty());
    EXPECT_TRUE(empty.value()->sessions.empty());
}

TEST_F(CloudJSONTest, AFriendRecordReadsOrGivesNoFriend) {
    auto friendUser =
        FriendUser::DeserializeJSON(R"({"userID":"u7","fbID":"f7","name":"Bo","score":{"1":10,"4":99}})");
    ASSERT_TRUE(friendUser);
    EXPECT_EQ(friendUser->userID, "u7");
    EXPECT_EQ(friendUser->facebookID, "f7");
    EXPECT_EQ(friendUser->name, "Bo");
    EXPECT_EQ(friendUser->GetScore(4), 99);
    // One past the highest level with a score, 4, even though levels 2 and 3 have none.
    EXPECT_EQ(friendUser->level(), 5);
    EXPECT_FALSE(friendUser->fake);

    std::vector<std::string> errors;
    auto connection = world.log().Subscribe([&](Engine::LogType type, const std::string& text) {
        if (type == Engine::LogType::Error) errors.push_back(text);
    });
    for (const char* bad :
         {R"({"userID":"u7","name":"Bo"})", R"({"userID":"u7","fbID":"f","name":"B","score":{"1":"ten"}})",
          "not json", R"(["u7"])"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(FriendUser::DeserializeJSON(bad));
    }
    // One logged error for each of the four bad texts.
    EXPECT_EQ(errors.size(), 4u);
    // The handler writes to errors, a local that goes before the fixture's world does, so it is
    // disconnected first.
    connection.Disconnect();
}

}  // namespace
}  // namespace Kestrov::Profile::Testing
