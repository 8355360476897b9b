// The game's online rules that need no server: which profile is kept, how the server's answers are
// read (a garbled one is an error that names the fault), the generated players, the leaderboard's
// rows and the invitation's texts.

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/TextLabel.h"
#include "engine/World.h"
#include "kit/JSONUtility.h"
#include "level/LevelAssistant.h"
#include "level/LevelDesign.h"
#include "online/Leaderboard.h"
#include "online/LeaderboardInvite.h"
#include "online/LeaderboardItem.h"
#include "online/Online.h"
#include "profile/CurrentUser.h"
#include "profile/FriendUser.h"

namespace Kestrov::Online {
namespace {

using Kit::JSONUtility;
using Profile::CurrentUser;

// Builds one side of a comparison. Without lastSaveMs the save time stays unset, and a negative
// coins leaves the inventory untouched, which is not the same as setting 0 coins.
std::shared_ptr<CurrentUser> MakeUser(const std::string& userID, std::optional<int64_t> lastSaveMs, int coins) {
    auto user = CurrentUser::Create();
    user->userID = userID;
    if (lastSaveMs) user->lastSave = Online::ServerTimeParse(*lastSaveMs);
    if (coins >= 0) user->SetItem(Profile::ItemID::coin, coins);
    return user;
}

// An empty deviceID means the device was never connected: a non-empty side then wins over an empty
// one, and the device wins if both are empty. For the same account the later save wins, and the
// cloud wins if either time is missing. The player is asked when two non-empty profiles meet
// without a shared account.
TEST(OnlineTest, TheProfileKeptIsTheRightOneOrTheQuestionDecides) {
    Engine::World world{3};
    Engine::WorldScope scope(world);
    // -1 coins: the profile is left as new (empty).
    const struct {
        const char* what;
        std::string deviceID;
        std::optional<int64_t> deviceSave;
        int deviceCoins;
        std::string cloudID;
        std::optional<int64_t> cloudSave;
        int cloudCoins;
        const char* expected;  // "device", "cloud" or "ask"
    } cases[] = {
        {"never connected, still empty, against a non-empty cloud copy", "", {}, -1, "u1", 1000, 50, "cloud"},
        {"never connected, non-empty, against an empty cloud copy", "", {}, 80, "u1", 1000, -1, "device"},
        {"never connected, both empty", "", {}, -1, "u1", {}, -1, "device"},
        {"never connected, both non-empty", "", {}, 80, "u1", 1000, 50, "ask"},
        {"same account, the device saved later", "u1", 2000, 80, "u1", 1000, 50, "device"},
        {"same account, the cloud saved later", "u1", 1000, 80, "u1", 2000, 50, "cloud"},
        {"same account, the device without a save time", "u1", {}, 80, "u1", 1000, 50, "cloud"},
        {"same account, the cloud without a save time", "u1", 2000, 80, "u1", {}, 50, "cloud"},
        {"another account", "u2", 2000, 80, "u1", 1000, 50, "ask"},
    };
    for (const auto& c : cases) {
        auto device = MakeUser(c.deviceID, c.deviceSave, c.deviceCoins);
        auto cloud = MakeUser(c.cloudID, c.cloudSave, c.cloudCoins);
        bool ask = false;
        auto chosen = Online::Choose(device, cloud, ask);
        // ask is looked at first, so the returned profile does not matter when the player has to
        // decide. The pointers are compared, so Choose has to return one of the two profiles
        // themselves; a copy would give "none", which no row expects.
        const std::string got = ask ? "ask" : chosen == device ? "device" : chosen == cloud ? "cloud" : "none";
        EXPECT_EQ(got, c.expected) << c.what;
    }
    // Starts as true to show that Choose clears it and does not just leave it alone.
    bool ask = true;
    auto device = MakeUser("", {}, 80);
    EXPECT_EQ(Online::Choose(device, nullptr, ask), device) << "no cloud copy";
    EXPECT_FALSE(ask);
}

TEST(OnlineTest, TheCloudCopyTakesTheDevicesCountsButKeepsItsBestScores) {
    Engine::World world{3};
    Engine::WorldScope scope(world);
    auto device = CurrentUser::Create();
    // Level 1 is on both sides, level 3 on the device alone and level 2 in the cloud alone. The
    // first number is the best score, and the second is the sum of the three after it, as in 7 = 2
    // + 4 + 1.
    device->sessions[1] = {900, 7, 2, 4, 1};
    device->sessions[3] = {0, 5, 0, 5, 0};
    auto cloud = CurrentUser::Create();
    cloud->sessions[1] = {400, 1, 1, 0, 0};
    cloud->sessions[2] = {700, 2, 1, 1, 0};
    Online::KeepDeviceCounts(*cloud, *device);
    EXPECT_EQ(cloud->sessions[1], (Profile::User::LevelStatistic{400, 7, 2, 4, 1})) << "lower, and still the cloud's";
    EXPECT_EQ(cloud->sessions[2], (Profile::User::LevelStatistic{700, 2, 1, 1, 0}));
    EXPECT_FALSE(cloud->sessions.count(3)) << "a level only the device has is not added";
    // The 7 taken over for level 1 plus the cloud's own 2 for level 2. The 5 of the device's level
    // 3 is not counted.
    EXPECT_EQ(cloud->sessionCount, 9);
}

TEST(OnlineTest, ALoadUserAnswerReadsOrSaysWhatIsWrongWithIt) {
    Engine::World world{3};
    Engine::WorldScope scope(world);
    auto good = Online::ReadLoadUser(JSONUtility::Deserialize(
        R"({"profile":{"name":"Ada","inventory":{"0":321},"score":{"2":1500}},"lastSave":1766620800000,"userID":"u7"})"));
    ASSERT_TRUE(good) << good.error();
    EXPECT_EQ(good.value()->name, "Ada");
    EXPECT_EQ(good.value()->GetItem(Profile::ItemID::coin), 321);
    EXPECT_EQ(good.value()->GetScore(2), 1500);
    EXPECT_EQ(good.value()->userID, "u7");
    ASSERT_TRUE(good.value()->lastSave);
    // lastSave is in milliseconds since 1970: 1766620800 seconds are exactly 20447 days, so the
    // time shown is midnight UTC, with no shift to a local zone.
    EXPECT_EQ(Online::FormatDate(*good.value()->lastSave), "25.12.2025 00:00");

    // An answer without "profile" and "lastSave" is valid as long as it names the user.
    auto fresh = Online::ReadLoadUser(JSONUtility::Deserialize(R"({"userID":"u7"})"));
    ASSERT_TRUE(fresh) << fresh.error();
    EXPECT_TRUE(fresh.value()->IsEmpty()) << "no cloud copy yet: a new profile";
    EXPECT_FALSE(fresh.value()->lastSave);

    const struct {
        const char* answer;
        const char* fault;
    } garbled[] = {
        {R"([1,2])", "no JSON object"},
        {R"({"profile":"{}","userID":"u7"})", "\"profile\" is no JSON object"},
        {R"({"profile":{"inventory":{"gold":5}},"userID":"u7"})", "does not read"},
        {R"({"profile":{"score":{"1":1.5}},"userID":"u7"})", "does not read"},
        {R"({"profile":{},"lastSave":"yesterday","userID":"u7"})", "\"lastSave\""},
        {R"({"profile":{},"lastSave":-5,"userID":"u7"})", "\"lastSave\""},
        {R"({"profile":{}})", "\"userID\""},
        {R"({"profile":{},"userID":7})", "\"userID\""},
    };
    // "userID" must be there and be a string, and a "lastSave" that is present must be a number
    // that is not negative. One bad entry, such as a score of 1.5, refuses the whole answer
    // instead of being dropped.
    for (const auto& one : garbled) {
        auto read = Online::ReadLoadUser(JSONUtility::Deserialize(one.answer));
        ASSERT_FALSE(read) << one.answer;
        EXPECT_NE(read.error().find(one.fault), std::string::npos) << one.answer << ": " << read.error();
    }
}

TEST(OnlineTest, FriendsThatDoNotReadAreLeftOutAndNoListIsAnError) {
    Engine::World world{3};
    Engine::WorldScope scope(world);
    auto friends = Online::ReadFriends(JSONUtility::Deserialize(
        R"({"friends":[{"userID":"u1","fbID":"p1","name":"Bo","score":{"1":900}},{"userID":"u2"},)"
        R"({"userID":"u3","fbID":"p3","name":"Cy","score":{}}]})"));
    ASSERT_TRUE(friends) << friends.error();
    // The record of u2 has neither "fbID" nor "name" and is dropped without spoiling the list. The
    // others keep their order, so u3 moves up to index 1.
    ASSERT_EQ(friends.value().size(), 2u);
    EXPECT_EQ(friends.value()[0]->name, "Bo");
    EXPECT_EQ(friends.value()[0]->GetScore(1), 900);
    EXPECT_EQ(friends.value()[1]->facebookID, "p3");
    auto none = Online::ReadFriends(JSONUtility::Deserialize(R"({"friends":[]})"));
    ASSERT_TRUE(none) << none.error();
    EXPECT_TRUE(none.value().empty());
    // A list that is missing, an object or a string is an error, unlike the empty list above.
    for (const char* answer : {R"({})", R"({"friends":{}})", R"({"friends":"all"})"}) {
        auto read = Online::ReadFriends(JSONUtility::Deserialize(answer));
        ASSERT_FALSE(read) << answer;
        EXPECT_NE(read.error().find("\"friends\" list"), std::string::npos) << read.error();
    }
}

TEST(OnlineTest, GeneratedPlayersAreTheSameEachCallAndStandOnALevelNearTheEnd) {
    Engine::World world{3};
    Engine::WorldScope scope(world);
    auto* catalogue = Engine::GameObject::Create("Levels")->AddComponent<Level::LevelAssistant>();
    auto* online = Engine::GameObject::Create("Online")->AddComponent<Online>();
    online->fakeUsers = {{"Mila", "Avatar0"}, {"Oskar", "Avatar1"}, {"Tove", "Avatar2"}};
    // Two levels are fewer than the lower bound of 4 used below, so that run tests the clamping;
    // ten levels leave room for a spread.
    for (int levels : {2, 10}) {
        catalogue->designs.clear();
        for (int n = 1; n <= levels; ++n) {
            auto design = std::make_shared<Level::LevelDesign>();
            design->number = n;
            design->firstStarScore = 100 * n;
            design->thirdStarScore = 300 * n;
            catalogue->designs.push_back(design);
        }
        const auto players = online->GetFakeUsers();
        ASSERT_EQ(players.size(), 3u);
        for (size_t i = 0; i < players.size(); ++i) {
            const auto& player = *players[i];
            EXPECT_TRUE(player.fake);
            EXPECT_EQ(player.facebookID, std::to_string(i));
            EXPECT_EQ(player.name, online->fakeUsers[i].name);
            const int level = player.level();
            // level() is the level a player stands on, one past the last with a score. Ten levels
            // allow 4 to 11; with two, min(4, 3) makes both bounds 3.
            EXPECT_GE(level, std::min(4, levels + 1)) << levels << " levels";
            EXPECT_LE(level, levels + 1) << levels << " levels";
            for (int j = 1; j < level; ++j) {
                // Each level below the player's own has a score between the first star and a third
                // above the third star's: for level 2 that is 200 to 800.
                EXPECT_GE(player.GetScore(j), 100 * j);
                EXPECT_LE(player.GetScore(j), 300 * j + 100 * j);
            }
            // A generated score comes without plays. at() would also throw if level 1 had no
            // entry.
            EXPECT_EQ(player.sessions.at(1).totalCount, 0);
        }
        if (levels == 2) {
            for (const auto& player : players) EXPECT_EQ(player->level(), 3) << "scores on levels 1 and 2";
        }
        const auto again = online->GetFakeUsers();
        // Whole statistics are compared, so a score drawn anew on the second call would show.
        for (size_t i = 0; i < players.size(); ++i) EXPECT_EQ(again[i]->sessions, players[i]->sessions);
    }
}

TEST(OnlineTest, TopPlacesWearCrownsAndTheOthersANumber) {
    Engine::World world{3};
    Engine::WorldScope scope(world);
    Profile::FriendUser user;
    user.name = "Bo";
    user.facebookID = "p1";
    user.sessions[4].bestScore = 2500;
    for (int place = 0; place < 5; ++place) {
        auto* row = Engine::GameObject::Create("Row");
        auto* item = row->AddComponent<LeaderboardItem>();
        for (int i = 0; i < 3; ++i) {
            auto* crown = Engine::GameObject::Create("Crown", row);
            // Crowns start hidden, so the active one found below must have been switched on by
            // Set.
            crown->SetActive(false);
            item->crowns.emplace_back(crown);
        }
        item->placeLabel = Engine::GameObject::Create("Place", row)->AddComponent<Engine::TextLabel>();
        item->nameLabel = Engine::GameObject::Create("Name", row)->AddComponent<Engine::TextLabel>();
        item->scoreLabel = Engine::GameObject::Create("Score", row)->AddComponent<Engine::TextLabel>();
        // Places count from 0, and 4 is the level whose best score the row shows.
        item->Set(user, place, 4);
        // The frame runs before the references are tested: the crowns and the place label that the
        // row does not need have to read as null by then.
        world.Frame();
        int crowns = 0;
        for (size_t i = 0; i < item->crowns.size(); ++i) {
            if (!item->crowns[i]) continue;
            ++crowns;
            EXPECT_EQ(static_cast<int>(i), place);
            EXPECT_TRUE(item->crowns[i]->activeSelf());
        }
        EXPECT_EQ(crowns, place < 3 ? 1 : 0) << "place " << place;
        EXPECT_EQ(static_cast<bool>(item->placeLabel), place >= 3) << "place " << place;
        if (place >= 3) {
            // The first place without a crown has index 3 and shows "4".
            EXPECT_EQ(item->placeLabel->text, std::to_string(place + 1));
        }
        EXPECT_EQ(item->nameLabel->text, "Bo");
        EXPECT_EQ(item->scoreLabel->text, "2500");
    }
}

// A leaderboard under a container, with a row prototype that has a name and a score label.
struct LeaderboardWorld {
    // The order counts: the scope is built from the world and has to be destroyed before it.
    Engine::World world{5};
    Engine::WorldScope scope{world};
    Online* online = nullptr;
    Leaderboard* board = nullptr;

    LeaderboardWorld() {
        online = Engine::GameObject::Create("Online")->AddComponent<Online>();
        auto* prototypes = Engine::GameObject::Create("Prototypes");
        // The prototypes hang under an inactive object, so they are not active in the scene
        // themselves.
        prototypes->SetActive(false);
        auto* item = Engine::GameObject::Create("Item", prototypes);
        auto* row = item->AddComponent<LeaderboardItem>();
        row->nameLabel = Engine::GameObject::Create("Name", item)->AddComponent<Engine::TextLabel>();
        row->scoreLabel = Engine::GameObject::Create("Score", item)->AddComponent<Engine::TextLabel>();
        row->placeLabel = Engine::GameObject::Create("Place", item)->AddComponent<Engine::TextLabel>();
        for (int i = 0; i < 3; ++i) row->crowns.emplace_back(Engine::GameObject::Create("Crown", item));
        auto* invite = Engine::GameObject::Create("Invite", prototypes);
        auto* container = Engine::GameObject::Create("Board");
        // The board stays inactive until Shown(), so that its prototypes, the mode and the players
        // are all set before it is switched on.
        container->SetActive(false);
        board = container->AddComponent<Leaderboard>();
        board->itemPrototype = item;
        board->invitePrototype = invite;
        auto design = std::make_shared<Level::LevelDesign>();
        design->number = 2;
        // The selected level is reached through the class and not through the world, so each
        // LeaderboardWorld sets it anew.
        Level::LevelDesign::selected() = design;
    }
    void Player(const std::string& name, int score) {
        auto user = std::make_shared<Profile::FriendUser>();
        user->name = name;
        // A score of 0 makes no entry for level 2 at all, which is how a player who has not
        // completed it looks.
        if (score > 0) user->sessions[2].bestScore = score;
        user->sessions[1].bestScore = 5000;  // Another level's score never counts.
        online->players.push_back(user);
    }
    std::string Shown() {
        board->gameObject()->SetActive(true);
        // The condition is never true, so the world runs up to the limit of 1, which gives the
        // board time to build its rows.
        world.RunUntil([] { return false; }, 1);
        return board->Describe();
    }
};

TEST(OnlineTest, TheLeaderboardListsTheLevelsScoresBestFirstAfterTheInvitation) {
    LeaderboardWorld t;
    // The mode is set after the first frame, so that nothing Online does in that frame can replace
    // it.
    t.world.Frame();
    t.online->mode = FacebookMode::Offline;
    // Added out of order on purpose. Sorted by level 2 they are Cy 900, Di 600, Ann 300, Ed 100
    // and Fay 50, so Fay comes fifth and falls off the list.
    t.Player("Ann", 300);
    t.Player("Bo", 0);
    t.Player("Cy", 900);
    t.Player("Di", 600);
    t.Player("Ed", 100);
    t.Player("Fay", 50);
    // Four rows at most; Bo, without a score on level 2, is not listed.
    EXPECT_EQ(t.Shown(), "invite crown1:Cy:900 crown2:Di:600 crown3:Ann:300 4:Ed:100");
}

TEST(OnlineTest, ALevelNobodyHasCompletedShowsNoRowsAndNoInvitation) {
    LeaderboardWorld t;
    t.world.Frame();
    t.online->mode = FacebookMode::Offline;
    // Bo still has 5000 on level 1, which must not bring up a row. The mode is one that shows the
    // invitation beside rows, so its absence comes from the empty list.
    t.Player("Bo", 0);
    EXPECT_EQ(t.Shown(), "none");
}

TEST(OnlineTest, WithoutAServerTheLeaderboardHasNoInvitation) {
    LeaderboardWorld t;
    t.world.Frame();
    // The mode after the first frame when the test sets none; the row below then stands without
    // "invite".
    EXPECT_EQ(t.online->mode, FacebookMode::Disabled);
    t.Player("Ann", 300);
    EXPECT_EQ(t.Shown(), "crown1:Ann:300");
}

TEST(OnlineTest, AnAvatarAskedForTwiceIsOrderedOnceAndBothAreCalledBack) {
    Engine::World world{5};
    Engine::WorldScope scope(world);
    auto* online = Engine::GameObject::Create("Online")->AddComponent<Online>();
    online->me = {"You", "AvatarMe"};
    world.Frame();
    std::vector<std::string> called;
    auto remember = [&called](const std::string& id, const std::string& picture) { called.push_back(id + "=" + picture); };
    // An empty result means the picture is not there yet and the callback will bring it. The
    // second request joins the first order instead of adding one.
    EXPECT_FALSE(online->GetOrOrderAvatar("p1", remember));
    EXPECT_FALSE(online->GetOrOrderAvatar("p1", remember));
    EXPECT_EQ(online->avatarOrders.size(), 1u);
    // The player's own picture is returned at once from me, without an order and without a call to
    // remember. An empty id gives nothing and orders nothing.
    EXPECT_EQ(online->GetOrOrderAvatar("ME", remember), std::optional<std::string>("AvatarMe"));
    EXPECT_FALSE(online->GetOrOrderAvatar("", remember));
    EXPECT_EQ(online->avatarOrders.size(), 1u);
    // The picture arrives (as a download stores it): both who asked hear of it, once each.
    online->avatars["p1"] = "file:/cache/p1.bmp";
    // Two frames, because an order that outlived its delivery would call back again in the second.
    world.Frame();
    world.Frame();
    EXPECT_EQ(called, (std::vector<std::string>{"p1=file:/cache/p1.bmp", "p1=file:/cache/p1.bmp"}));
    EXPECT_TRUE(online->avatarOrders.empty());
}

TEST(OnlineTest, InvitationTextsAreCutToTheirLimits) {
    const std::string sixty(60, 'a'), sixtyOne(61, 'b');
    EXPECT_EQ(LeaderboardInvite::Shorten(sixty, 60), sixty);
    // The dots count towards the limit: 57 characters and 3 dots make 60, and below 47 and 3 make
    // 50.
    EXPECT_EQ(LeaderboardInvite::Shorten(sixtyOne, 60), std::string(57, 'b') + "...");
    EXPECT_EQ(LeaderboardInvite::Shorten(std::string(51, 'c'), 50), std::string(47, 'c') + "...");
    // Characters, not bytes: "é" is two bytes and is never cut in half.
    std::string accented;
    for (int i = 0; i < 61; ++i) accented += "\xC3\xA9";
    const std::string cut = LeaderboardInvite::Shorten(accented, 60);
    // Of 61 characters in 122 bytes, 57 stay: 114 bytes and 3 for the dots. Cutting by bytes would
    // give 60.
    EXPECT_EQ(cut.size(), 57u * 2 + 3);
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");
}

TEST(OnlineTest, ServerErrorsReadAsTheirMessage) {
    // An error can be an object with a "message" or a plain string under "error". A text that is
    // not JSON comes back unchanged.
    EXPECT_EQ(Online::Readable(R"({"error":{"code":0,"message":"No answer from http://127.0.0.1:9"}})"),
              "No answer from http://127.0.0.1:9");
    EXPECT_EQ(Online::Readable(R"({"error":"invalid_grant"})"), "invalid_grant");
    EXPECT_EQ(Online::Readable("Canceled"), "Canceled");
}

}  // namespace
}  // namespace Kestrov::Online
