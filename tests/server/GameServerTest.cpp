// A real `kestrov serve` on a free loopback port, the same cases on SQLite (a file in a temporary
// folder) and on a throw-away PostgreSQL 15 started by the test: sign-in and the backend's events, the
// social graph, which token may do what, bad requests, the sign-in's own checks and the request log.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <thread>

#include "engine/TempFolder.h"
#include "server/PostgresProcess.h"
#include "server/ServerClient.h"
#include "server/ServerProcess.h"

namespace Kestrov::Server::Testing {
namespace {

using Kit::JSONUtility;
using Kit::JSONValue;

// The parameter of every case below; SetUp turns it into the database address the server is
// started with.
enum class Database { SQLite, PostgreSQL };

// A cloud copy as the game writes it (members in the game's order).
const std::string AliceProfile =
    R"({"name":"Alice","device":"dev-1","life":{"count":4,"next":"2026-12-25T10:00:00"},"dailyspin":{},)"
    R"("rewardedspin":{},"inventory":{"0":120,"1":5,"10":2},"score":{"1":1500,"2":2400,"3":700}})";
// Differs from Alice's in every member and has no "life" or spins, so a save that merged profiles
// instead of replacing them would show.
const std::string BobProfile =
    R"({"name":"Bob","device":"dev-2","inventory":{"0":40},"score":{"1":900,"2":3100}})";

// Each case gets its own empty database, a server process on it and a client for that server's
// port. The PostgreSQL process is shared by the suite, and only the databases inside it are per
// case.
class GameServerTest : public testing::TestWithParam<Database> {
protected:
    // Runs once for the whole suite, SQLite cases included, so the PostgreSQL process object
    // exists even when no case needs it.
    static void SetUpTestSuite() { postgres_ = std::make_unique<PostgresProcess>(); }
    static void TearDownTestSuite() { postgres_.reset(); }

    void SetUp() override {
        if (GetParam() == Database::PostgreSQL) {
            // Skipping here returns from SetUp and gtest then leaves out the test body, so no case
            // runs with `server_` and `client_` still null.
            if (!postgres_->available()) GTEST_SKIP() << postgres_->problem();
            // The databases share one PostgreSQL process, so each case takes the next name:
            // kestrov_case_0, kestrov_case_1 and so on.
            static std::atomic<int> next{0};
            const std::string name = "kestrov_case_" + std::to_string(next++);
            ASSERT_TRUE(postgres_->CreateDatabase(name));
            database_ = postgres_->Url(name);
        } else {
            database_ = (folder_ / "server.sqlite").string();
        }
        server_ = StartServer();
        // Port 0 is how a failed start shows. The assertion stops the case here, with the server's
        // own error, before a client is made for a port that does not exist.
        ASSERT_NE(server_->port(), 0) << server_->startError();
        client_ = std::make_unique<ServerClient>(server_->port());
    }

    // Every server started through this uses the case's one database and log path. A second server
    // therefore sees the accounts of the first, which the token and restart cases rely on.
    std::unique_ptr<ServerProcess> StartServer(std::vector<std::string> extra = {}) {
        return std::make_unique<ServerProcess>(database_, folder_ / "server.log", std::move(extra));
    }

    ServerClient& client() { return *client_; }

    static std::unique_ptr<PostgresProcess> postgres_;
    // Members are destroyed in reverse order: first the client, then the server, and last the
    // folder holding the server's database file and log.
    Engine::Testing::TempFolder folder_;
    std::string database_;
    std::unique_ptr<ServerProcess> server_;
    std::unique_ptr<ServerClient> client_;
};

std::unique_ptr<PostgresProcess> GameServerTest::postgres_;

// Wall-clock milliseconds since 1970, the unit "lastSave" is compared in.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

TEST_P(GameServerTest, ASignedInPlayerSavesAndLoadsTheirProfile) {
    const Player alice = client().Connect("alice", "register", "Alice Smith");
    ASSERT_FALSE(alice.accessToken.empty());

    const Answer me = client().Get("/me?fields=id,first_name,friends", alice.accessToken);
    ASSERT_EQ(me.status, 200) << me.body;
    EXPECT_EQ(me.json.Get("id").AsString(), alice.id);
    // Registered as "Alice Smith", so only the first word of the name is given out.
    EXPECT_EQ(me.json.Get("first_name").AsString(), "Alice");
    EXPECT_TRUE(me.json.Get("friends").Get("data").AsList().empty());

    // Before any save: only the user id, no profile and no time.
    const Answer empty = client().Event(alice, "LoadUser");
    ASSERT_EQ(empty.status, 200) << empty.body;
    EXPECT_EQ(empty.json.Get("scriptData").Get("userID").AsString(), alice.backendId);
    EXPECT_FALSE(empty.json.Get("scriptData").AsMap().Contains("profile"));
    EXPECT_FALSE(empty.json.Get("scriptData").AsMap().Contains("lastSave"));

    // The save's time must fall between two readings of the clock. Both ends are inclusive because
    // a quick save can share a millisecond with either reading. This works because the server runs
    // on the same machine and clock as the test.
    const int64_t before = NowMs();
    ASSERT_EQ(client().SaveUser(alice, AliceProfile).status, 200);
    const int64_t after = NowMs();
    const Answer loaded = client().Event(alice, "LoadUser");
    ASSERT_EQ(loaded.status, 200) << loaded.body;
    const JSONValue& data = loaded.json.Get("scriptData");
    // Both sides are compared as parsed JSON, so a difference in spacing between the saved and the
    // returned text does not matter.
    EXPECT_EQ(data.Get("profile"), JSONUtility::Deserialize(AliceProfile));
    EXPECT_EQ(data.Get("userID").AsString(), alice.backendId);
    EXPECT_GE(data.Get("lastSave").AsInt(), before);
    EXPECT_LE(data.Get("lastSave").AsInt(), after);

    // Signing in again (a new code, new tokens) finds the same account and profile.
    const Player again = client().Connect("alice", "signin");
    EXPECT_EQ(again.id, alice.id);
    EXPECT_EQ(again.backendId, alice.backendId);
    // A different token shows that the second sign-in really issued a new one, while the two ids
    // above show that it did not create a second account.
    EXPECT_NE(again.accessToken, alice.accessToken);
    EXPECT_EQ(client().Event(again, "LoadUser").json.Get("scriptData").Get("profile"),
              JSONUtility::Deserialize(AliceProfile));
}

TEST_P(GameServerTest, ALaterSaveReplacesTheProfileAndMovesItsTime) {
    const Player alice = client().Connect("alice");
    ASSERT_EQ(client().SaveUser(alice, AliceProfile).status, 200);
    const int64_t first = client().Event(alice, "LoadUser").json.Get("scriptData").Get("lastSave").AsInt();
    // The times are whole milliseconds and the last check wants a strictly later one. Without the
    // pause both saves could fall in the same millisecond and compare equal.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(client().SaveUser(alice, BobProfile).status, 200);
    const Answer loaded = client().Event(alice, "LoadUser");
    // Equality with Bob's profile also shows that nothing of the old one is left, such as its
    // "life" member.
    EXPECT_EQ(loaded.json.Get("scriptData").Get("profile"), JSONUtility::Deserialize(BobProfile));
    EXPECT_GT(loaded.json.Get("scriptData").Get("lastSave").AsInt(), first);
}

TEST_P(GameServerTest, ManyPlayersSavingAtOnceEachLoadTheirOwnProfile) {
    // All eight sign in one after the other before any thread starts, so it is the saves and loads
    // that compete, not the registrations.
    std::vector<Player> players;
    for (int index = 0; index < 8; ++index)
        players.push_back(client().Connect("player" + std::to_string(index)));
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (const Player& player : players) {
        // The player is copied into the thread while the rest is captured by reference, which
        // holds because all threads are joined before those locals go. Each thread makes its own
        // client, so no connection is shared.
        threads.emplace_back([&, player] {
            ServerClient own(server_->port());
            for (int round = 0; round < 10; ++round) {
                // Player and round are both in the text, for example
                // {"name":"player3","score":{"1":7}}. A load that returns another player's
                // profile, or this player's from an earlier round, therefore differs.
                const std::string profile =
                    R"({"name":")" + player.login + R"(","score":{"1":)" + std::to_string(round) + "}}";
                // Failures are counted in an atomic and checked once after the join. A refused
                // save can count twice, as the load after it is likely to mismatch too; only zero
                // matters.
                if (own.SaveUser(player, profile).status != 200) ++wrong;
                if (own.Event(player, "LoadUser").json.Get("scriptData").Get("profile") !=
                    JSONUtility::Deserialize(profile)) {
                    ++wrong;
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST_P(GameServerTest, FriendsAreMadeByTheOtherPlayerAcceptingAndShowTheirScores) {
    const Player alice = client().Connect("alice", "register", "Alice");
    const Player bob = client().Connect("bob", "register", "Bob");
    const Player carol = client().Connect("carol", "register", "Carol");
    ASSERT_EQ(client().SaveUser(bob, BobProfile).status, 200);

    // Names Bob by login; the repeated request below names him by id. Both must lead to the same
    // open request.
    const Answer sent = client().Post("/friends/requests", alice.accessToken, R"({"login":"bob"})");
    ASSERT_EQ(sent.status, 201) << sent.body;
    const std::string request = sent.json.Get("id").AsString();
    // Asking again finds the open request.
    EXPECT_EQ(
        client().Post("/friends/requests", alice.accessToken, R"({"to":")" + bob.id + R"("})").json.Get("id"),
        sent.json.Get("id"));
    // Only Bob sees it and only Bob may accept it.
    EXPECT_TRUE(client().Get("/friends/requests", carol.accessToken).json.Get("data").AsList().empty());
    const Answer incoming = client().Get("/friends/requests", bob.accessToken);
    ASSERT_EQ(incoming.json.Get("data").AsList().size(), 1u) << incoming.body;
    EXPECT_EQ(incoming.json.Get("data").At(0).Get("from").Get("id").AsString(), alice.id);
    // Neither a stranger nor the sender may accept. The two refusals must also leave the request
    // open, as Bob's own acceptance further down still has to succeed.
    EXPECT_EQ(client().Post("/friends/requests/" + request + "/accept", carol.accessToken, "").status, 403);
    EXPECT_EQ(client().Post("/friends/requests/" + request + "/accept", alice.accessToken, "").status, 403);
    // Checked between the refusals and the real acceptance: an open request alone does not make a
    // friend.
    EXPECT_TRUE(client().Event(alice, "GetFriends").json.Get("scriptData").Get("friends").AsList().empty());
    EXPECT_EQ(client().Post("/friends/requests/" + request + "/accept", bob.accessToken, "").status, 200);
    // Once accepted, the request is settled: accepting it again and asking the same player again
    // are both conflicts.
    EXPECT_EQ(client().Post("/friends/requests/" + request + "/accept", bob.accessToken, "").status, 409);
    EXPECT_EQ(client().Post("/friends/requests", alice.accessToken, R"({"to":")" + bob.id + R"("})").status,
              409);

    const Answer friends = client().Event(alice, "GetFriends");
    ASSERT_EQ(friends.status, 200) << friends.body;
    const auto& list = friends.json.Get("scriptData").Get("friends").AsList();
    ASSERT_EQ(list.size(), 1u) << friends.body;
    EXPECT_EQ(list[0].Get("userID").AsString(), bob.backendId);
    EXPECT_EQ(list[0].Get("fbID").AsString(), bob.id);
    EXPECT_EQ(list[0].Get("name").AsString(), "Bob");
    // The scores come from the "score" member of the profile Bob saved at the start.
    EXPECT_EQ(list[0].Get("score"), JSONUtility::Deserialize(R"({"1":900,"2":3100})"));
    // Friendship goes both ways; Bob sees Alice without scores (she never saved).
    const Answer bobsAnswer = client().Event(bob, "GetFriends");
    // The list is read by reference, so the answer it comes from is kept in a variable of its own
    // instead of a temporary.
    const auto& bobs = bobsAnswer.json.Get("scriptData").Get("friends").AsList();
    ASSERT_EQ(bobs.size(), 1u);
    EXPECT_EQ(bobs[0].Get("fbID").AsString(), alice.id);
    // A friend without a saved profile is still listed, with an empty score object.
    EXPECT_TRUE(bobs[0].Get("score").AsMap().empty());
    EXPECT_TRUE(client().Event(carol, "GetFriends").json.Get("scriptData").Get("friends").AsList().empty());
    const Answer me = client().Get("/me?fields=id,first_name,friends", alice.accessToken);
    EXPECT_EQ(me.json.Get("friends").Get("data").At(0).Get("id").AsString(), bob.id);
    EXPECT_EQ(me.json.Get("friends").Get("summary").Get("total_count").AsInt(), 1);
}

TEST_P(GameServerTest, PicturesAreShownToThePlayerAndTheirFriendsOnly) {
    const Player alice = client().Connect("alice");
    const Player bob = client().Connect("bob");
    const Player carol = client().Connect("carol");
    client().MakeFriends(alice, bob);
    // Each row is a viewer, a path and the expected status. The rows cover the player's own
    // picture, a friend's in both directions, a stranger's (403), an unknown player (404) and an
    // unknown size asked of a friend (400).
    const struct {
        const Player* viewer;
        std::string path;
        int status;
    } cases[] = {
        {&alice, "/" + alice.id + "/picture?type=large", 200},
        {&alice, "/" + bob.id + "/picture?type=large", 200},
        {&bob, "/" + alice.id + "/picture", 200},
        {&carol, "/" + alice.id + "/picture?type=large", 403},
        {&alice, "/pnobody/picture", 404},
        {&alice, "/" + bob.id + "/picture?type=huge", 400},
    };
    for (const auto& one : cases) {
        const Answer answer = client().Get(one.path, one.viewer->accessToken);
        EXPECT_EQ(answer.status, one.status) << one.path << ": " << answer.body;
        if (one.status == 200) {
            // A BMP file starts with the two letters BM.
            EXPECT_EQ(answer.body.substr(0, 2), "BM") << one.path;
        }
    }
    // "large" is 200 pixels square, 24 bits a pixel.
    const Answer large = client().Get("/" + bob.id + "/picture?type=large", alice.accessToken);
    // A BMP's headers take 14 + 40 = 54 bytes. A row is 200 × 3 = 600 bytes, already a multiple of
    // four, so it needs no padding, and the whole file is 54 + 120,000 = 120,054 bytes.
    EXPECT_EQ(large.body.size(), 54u + 200u * 200u * 3u);
}

TEST_P(GameServerTest, InvitationsGoToFriendsAndPostsAreListedForTheirAuthor) {
    const Player alice = client().Connect("alice", "register", "Alice");
    const Player bob = client().Connect("bob");
    const Player dave = client().Connect("dave");
    const Player carol = client().Connect("carol");
    // Alice comes first in this friendship and second in the next, so sending to every friend has
    // to find friendships from either side.
    client().MakeFriends(alice, bob);
    client().MakeFriends(dave, alice);

    // Carol is not a friend, so naming her is refused, and the check near the end finds that
    // nothing reached her.
    EXPECT_EQ(
        client()
            .Post("/apprequests", alice.accessToken, R"({"message":"Play!","to":[")" + carol.id + R"("]})")
            .status,
        403);
    const Answer one = client().Post("/apprequests", alice.accessToken,
                                     R"({"message":"Beat me","title":"Kestrov","to":[")" + bob.id + R"("]})");
    ASSERT_EQ(one.status, 200) << one.body;
    // No recipients named: every friend.
    const Answer all =
        client().Post("/apprequests", alice.accessToken, R"({"message":"Come back","data":""})");
    ASSERT_EQ(all.status, 200) << all.body;
    // Bob and Dave. Bob then holds two invitations, the one addressed to him and this one, while
    // Dave holds only this one.
    EXPECT_EQ(all.json.Get("to").AsList().size(), 2u);
    const Answer bobs = client().Get("/apprequests", bob.accessToken);
    ASSERT_EQ(bobs.json.Get("data").AsList().size(), 2u) << bobs.body;
    // Both were sent within the same millisecond or so: their order is not what is checked here.
    std::set<std::string> messages;
    for (const JSONValue& invitation : bobs.json.Get("data").AsList()) {
        messages.insert(invitation.Get("message").AsString());
        EXPECT_EQ(invitation.Get("from").Get("name").AsString(), "Alice");
        EXPECT_EQ(invitation.Get("from").Get("id").AsString(), alice.id);
    }
    EXPECT_EQ(messages, (std::set<std::string>{"Beat me", "Come back"}));
    EXPECT_EQ(client().Get("/apprequests", dave.accessToken).json.Get("data").AsList().size(), 1u);
    EXPECT_TRUE(client().Get("/apprequests", carol.accessToken).json.Get("data").AsList().empty());

    const Answer shared = client().Post(
        "/feed", alice.accessToken,
        R"({"link":"https://kestrov.example/play","name":"Kestrov","caption":"I scored 1500 on level 1","description":"A match-three game","picture":""})");
    ASSERT_EQ(shared.status, 200) << shared.body;
    const Answer feed = client().Get("/feed", alice.accessToken);
    ASSERT_EQ(feed.json.Get("data").AsList().size(), 1u);
    EXPECT_EQ(feed.json.Get("data").At(0).Get("caption").AsString(), "I scored 1500 on level 1");
    EXPECT_EQ(feed.json.Get("data").At(0).Get("id"), shared.json.Get("id"));
    // Bob is Alice's friend and still does not see her post: the list holds the caller's own
    // posts.
    EXPECT_TRUE(client().Get("/feed", bob.accessToken).json.Get("data").AsList().empty());
}

// Every route with no token, an expired one, the wrong kind of token, another player's token and the
// player's own token.
TEST_P(GameServerTest, EveryRouteChecksItsToken) {
    // Alice owns most of what the routes touch, Bob receives her friend request, and Carol is
    // friends with nobody throughout.
    const Player alice = client().Connect("alice");
    const Player bob = client().Connect("bob");
    const Player carol = client().Connect("carol");
    // A second server on the same database hands out tokens that expire after a second.
    auto shortLived = StartServer({"--token-lifetime", "1"});
    ASSERT_NE(shortLived->port(), 0) << shortLived->startError();
    // Eve is registered in the shared database, so the main server can know her account, and the
    // age of her tokens is what gets them refused.
    const Player expired = ServerClient(shortLived->port()).Connect("eve");
    shortLived->Stop();
    // 1100 ms is just past the one-second lifetime.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    // Made before the table because the accept route needs the id of a real, open request in its
    // path.
    const Answer request =
        client().Post("/friends/requests", alice.accessToken, R"({"to":")" + bob.id + R"("})");
    ASSERT_EQ(request.status, 201);
    const std::string accept = "/friends/requests/" + request.json.Get("id").AsString() + "/accept";

    enum class Kind { Access, Backend };
    // The rows run in order against one database, so earlier ones shape later ones: Bob has
    // accepted Alice's request by the time invitations are sent. Carol's invitation names nobody
    // and she has no friends, yet it still counts as a success.
    const struct Route {
        const char* method;
        std::string path;
        std::string body;
        Kind kind;
        int own;    // With the rightful player's token.
        int other;  // With a stranger's token.
    } routes[] = {
        {"GET", "/me?fields=id,first_name", "", Kind::Access, 200, 200},
        {"GET", "/" + alice.id + "/picture", "", Kind::Access, 200, 403},
        {"GET", "/friends/requests", "", Kind::Access, 200, 200},
        {"POST", "/friends/requests", R"({"to":")" + carol.id + R"("})", Kind::Access, 201, 400},
        {"POST", accept, "", Kind::Access, 200, 403},
        {"POST", "/apprequests", R"({"message":"hi"})", Kind::Access, 200, 200},
        {"GET", "/apprequests", "", Kind::Access, 200, 200},
        {"POST", "/feed", R"({"caption":"hi"})", Kind::Access, 200, 200},
        {"GET", "/feed", "", Kind::Access, 200, 200},
        {"POST", "/backend/event", R"({"eventKey":"LoadUser"})", Kind::Backend, 200, 200},
        {"POST", "/backend/event", R"({"eventKey":"GetFriends"})", Kind::Backend, 200, 200},
        {"POST", "/backend/event", R"({"eventKey":"SaveUser","Data":"{}"})", Kind::Backend, 200, 200},
    };
    // The body is used for POST rows only; for a GET row it is ignored.
    auto send = [&](const Route& route, const std::string& token) {
        return std::string(route.method) == "GET" ? client().Get(route.path, token)
                                                  : client().Post(route.path, token, route.body);
    };
    // Each player carries two tokens, one for the social routes and one for the backend's events.
    auto tokenOf = [](const Player& player, Kind kind) {
        return kind == Kind::Access ? player.accessToken : player.backendToken;
    };
    // The rightful owner of each route's resource: Bob accepts the request to him, Carol is the
    // stranger (for the friend request route she asks herself, which is refused as a bad request).
    for (const Route& route : routes) {
        const std::string name = std::string(route.method) + " " + route.path + " " + route.body;
        EXPECT_EQ(send(route, "").status, 401) << name;
        EXPECT_EQ(send(route, "not-a-token").status, 401) << name;
        EXPECT_EQ(send(route, tokenOf(expired, route.kind)).status, 401) << name;
        // The token is valid and belongs to Alice but is of the wrong kind, so the server has to
        // check what a token is for as well as whose it is.
        EXPECT_EQ(
            send(route, tokenOf(alice, route.kind == Kind::Access ? Kind::Backend : Kind::Access)).status,
            401)
            << name << " with the other kind of token";
        const Player& owner = route.path == accept ? bob : alice;
        // The stranger goes before the owner because a successful accept settles the request. In
        // this order Carol's 403 is about who she is, and Bob's 200 then shows that her attempt
        // changed nothing.
        EXPECT_EQ(send(route, tokenOf(carol, route.kind)).status, route.other) << name << " by a stranger";
        EXPECT_EQ(send(route, tokenOf(owner, route.kind)).status, route.own) << name;
    }
    // The expired token's player is refused by the backend too.
    EXPECT_EQ(client()
                  .Post("/backend/authenticate", "", R"({"accessToken":")" + expired.accessToken + R"("})")
                  .status,
              401);
    // What a stranger's token reads is the stranger's own data, never Alice's.
    ASSERT_EQ(client().SaveUser(alice, AliceProfile).status, 200);
    const Answer carolsLoad = client().Event(carol, "LoadUser");
    EXPECT_EQ(carolsLoad.json.Get("scriptData").Get("userID").AsString(), carol.backendId);
    // The SaveUser row above stored an empty object for Carol, so she does have a profile by now.
    // That is why the check is that it differs from Alice's, not that it is absent.
    EXPECT_NE(carolsLoad.json.Get("scriptData").Get("profile"), JSONUtility::Deserialize(AliceProfile));
}

TEST_P(GameServerTest, BadRequestsGetClearErrorsAndTheServerCarriesOn) {
    const Player alice = client().Connect("alice");
    // 70 × 1024 = 71,680 characters, over the 65,536-byte limit named in the expected message.
    const std::string huge(70 * 1024, 'x');
    // Each row gives a path, a token, a body, the expected status and a piece of the expected
    // message. "Data" is a text that itself holds JSON, so it can go wrong in several ways:
    // missing, an object instead of a text, a text that does not parse, a text holding a list, or
    // one that is too large.
    const struct {
        std::string path;
        std::string token;
        std::string body;
        int status;
        std::string message;
    } cases[] = {
        {"/backend/event", alice.backendToken, R"({"eventKey":"LoadUser")", 400, "not valid JSON"},
        {"/backend/event", alice.backendToken, R"(eventKey=LoadUser)", 400, "not valid JSON"},
        {"/backend/event", alice.backendToken, "", 400, "needs a JSON object"},
        {"/backend/event", alice.backendToken, R"(["LoadUser"])", 400, "must be a JSON object"},
        {"/backend/event", alice.backendToken, R"({"eventKey":7})", 400, "\"eventKey\" must be a text"},
        {"/backend/event", alice.backendToken, R"({})", 400, "\"eventKey\" is missing"},
        {"/backend/event", alice.backendToken, R"({"eventKey":"DeleteUser"})", 400,
         "Unknown eventKey \"DeleteUser\""},
        {"/backend/event", alice.backendToken, R"({"eventKey":"SaveUser"})", 400, "\"Data\" is missing"},
        {"/backend/event", alice.backendToken, R"({"eventKey":"SaveUser","Data":{"name":"A"}})", 400,
         "\"Data\" must be a text"},
        {"/backend/event", alice.backendToken, R"({"eventKey":"SaveUser","Data":"{\"name\":"})", 400,
         "\"Data\" must be the profile's JSON object"},
        {"/backend/event", alice.backendToken, R"({"eventKey":"SaveUser","Data":"[1,2]"})", 400,
         "\"Data\" must be the profile's JSON object"},
        {"/backend/event", alice.backendToken, R"({"eventKey":"SaveUser","Data":")" + huge + R"("})", 413,
         "larger than 65536 bytes"},
        {"/backend/authenticate", "", R"({"accessToken":42})", 400, "\"accessToken\" must be a text"},
        {"/backend/authenticate", "", R"({"token":"x"})", 400, "\"accessToken\" is missing"},
        {"/friends/requests", alice.accessToken, R"({"to":["x"]})", 400, "\"to\" must be a text"},
        {"/friends/requests", alice.accessToken, R"({})", 400, "Give either \"to\""},
        {"/friends/requests", alice.accessToken, R"({"to":")" + alice.id + R"("})", 400, "to yourself"},
        {"/friends/requests", alice.accessToken, R"({"to":"pnobody"})", 404, "No player pnobody"},
        {"/apprequests", alice.accessToken, R"({"message":"hi","to":"everyone"})", 400,
         "\"to\" must be a list"},
        {"/apprequests", alice.accessToken, R"({"message":"hi","to":[1]})", 400, "\"to\" must be a list"},
        {"/apprequests", alice.accessToken, R"({"title":"no message"})", 400, "\"message\" is missing"},
        {"/feed", alice.accessToken, R"({"caption":3})", 400, "\"caption\" must be a text"},
        {"/feed", alice.accessToken, R"({"caption":")" + std::string(3000, 'c') + R"("})", 400,
         "longer than 2048"},
        {"/feed", alice.accessToken, R"({})", 400, "needs a \"link\" or a \"caption\""},
        {"/nowhere", alice.accessToken, R"({})", 404, "No route POST /nowhere"},
    };
    for (const auto& one : cases) {
        const Answer answer = client().Post(one.path, one.token, one.body);
        // Only the first 80 characters of the body go into a failure message, which keeps the
        // oversized rows readable.
        const std::string shown = one.path + " " + one.body.substr(0, 80);
        EXPECT_EQ(answer.status, one.status) << shown << ": " << answer.body;
        // The error object repeats the HTTP status as its code, so both have to agree in every
        // row.
        EXPECT_EQ(answer.json.Get("error").Get("code").AsInt(), one.status) << shown << ": " << answer.body;
        EXPECT_NE(answer.json.Get("error").Get("message").AsString().find(one.message), std::string::npos)
            << shown << ": " << answer.body;
    }
    EXPECT_EQ(
        client().Get("/me?fields=id,nickname", alice.accessToken).json.Get("error").Get("message").AsString(),
        "Unknown field \"nickname\" in fields");
    // Nothing stored was touched by the refused saves, and the server still answers.
    EXPECT_FALSE(client().Event(alice, "LoadUser").json.Get("scriptData").AsMap().Contains("profile"));
    EXPECT_EQ(client().Get("/health").status, 200);
}

TEST_P(GameServerTest, TheSignInChecksTheRequestThePasswordAndTheCode) {
    const Player alice = client().Connect("alice");
    // Requests the form refuses outright (a page without a form, never a redirect).
    const struct {
        const char* name;
        std::string value;
        std::string problem;
    } refused[] = {
        {"redirect_uri", "https://127.0.0.1:9/callback", "loopback"},
        {"redirect_uri", "http://example.com:80/callback", "loopback"},
        {"redirect_uri", "http://127.0.0.1.example.com:80/", "loopback"},
        {"redirect_uri", "http://127.0.0.1:0/", "loopback"},
        {"redirect_uri", "http://127.0.0.1:99999/", "loopback"},
        {"redirect_uri", "http://127.0.0.1@example.com:80/", "loopback"},
        {"client_id", "other-game", "Unknown client_id"},
        {"code_challenge_method", "plain", "S256"},
        {"code_challenge", "short", "43-character"},
        {"response_type", "token", "response_type"},
        {"scope", "public_profile,user_photos", "Unknown permission &quot;user_photos&quot;"},
    };
    for (const auto& one : refused) {
        httplib::Params request = ServerClient::AuthorizationRequest();
        // The parameters are a multimap, so adding the new value alone would leave the good one
        // beside it. Erasing first makes the bad value the only one.
        request.erase(one.name);
        request.emplace(one.name, one.value);
        std::string query;
        for (const auto& [name, value] : request) {
            // Values are percent-encoded because a redirect address contains characters such as
            // ":" and "/".
            query += (query.empty() ? "?" : "&") + name + "=" + httplib::detail::encode_query_param(value);
        }
        const Answer form = client().Get("/signin" + query);
        EXPECT_EQ(form.status, 400) << one.name << "=" << one.value;
        EXPECT_NE(form.body.find(one.problem), std::string::npos)
            << one.name << "=" << one.value << ": " << form.body;
        EXPECT_EQ(form.body.find("<form"), std::string::npos) << one.name;
        // The same bad request is then posted directly with Alice's correct login and password. It
        // must fail as well, so the checks cannot live only in the page that shows the form.
        request.emplace("login", "alice");
        request.emplace("password", alice.password);
        EXPECT_EQ(client().PostForm("/signin", request).status, 400) << one.name << "=" << one.value;
    }

    // A wrong password and an unknown login get the same status, so the status does not tell which
    // logins exist.
    EXPECT_EQ(client().SubmitSignIn("alice", "wrong password", "signin").status, 401);
    EXPECT_EQ(client().SubmitSignIn("nobody", "wrong password", "signin").status, 401);
    // Registering a taken login is a conflict, whereas a two-letter login and a five-letter
    // password are bad requests.
    EXPECT_EQ(client().SubmitSignIn("alice", "another password", "register").status, 409);
    EXPECT_EQ(client().SubmitSignIn("al", "long enough password", "register").status, 400);
    EXPECT_EQ(client().SubmitSignIn("newcomer", "short", "register").status, 400);

    // A code works once, with its verifier and its redirect only.
    auto freshCode = [&] {
        // Signs in again on every call and takes the code from the redirect's address, so each
        // check below starts with an unused code.
        return ServerClient::CodeOf(client().SubmitSignIn("alice", alice.password, "signin").location);
    };
    const std::string code = freshCode();
    // This verifier is long enough but not the one behind the challenge. The failed try uses the
    // code up, so the correct verifier fails in the next check as well.
    EXPECT_EQ(client().Exchange(code, std::string(50, 'v')).json.Get("error").AsString(), "invalid_grant");
    EXPECT_EQ(client().Exchange(code).json.Get("error").AsString(), "invalid_grant")
        << "a code tried once is spent";
    const std::string other = freshCode();
    // Only the redirect differs here, as the verifier is the right one.
    EXPECT_EQ(client().Exchange(other, ServerClient::Verifier, "http://127.0.0.1:10/callback").status, 400);
    const std::string good = freshCode();
    const Answer token = client().Exchange(good);
    ASSERT_EQ(token.status, 200) << token.body;
    EXPECT_EQ(token.json.Get("token_type").AsString(), "Bearer");
    EXPECT_EQ(JSONUtility::Serialize(token.json.Get("permissions")), R"(["public_profile","user_friends"])");
    // A successful exchange spends the code just as a failed one does.
    EXPECT_EQ(client().Exchange(good).status, 400);
    EXPECT_EQ(client().Exchange("", ServerClient::Verifier).json.Get("error").AsString(), "invalid_request");
    EXPECT_EQ(client().PostForm("/oauth/token", {{"grant_type", "password"}}).json.Get("error").AsString(),
              "unsupported_grant_type");
}

TEST_P(GameServerTest, RepeatedWrongPasswordsLockTheLoginForAWhile) {
    const Player alice = client().Connect("alice");
    for (int attempt = 0; attempt < 5; ++attempt) {
        // The fifth wrong password still gets a plain 401; the lock shows from the next attempt
        // on.
        EXPECT_EQ(client().SubmitSignIn("alice", "guess " + std::to_string(attempt), "signin").status, 401);
    }
    // Uses the correct password, so the 429 can only come from the lock.
    const Answer locked = client().SubmitSignIn("alice", alice.password, "signin");
    EXPECT_EQ(locked.status, 429);
    EXPECT_NE(locked.body.find("Too many failed sign-ins"), std::string::npos);
    // Another login from the same address is not locked yet.
    client().Connect("bob");
}

TEST_P(GameServerTest, TheLogNeverHoldsATokenACodeOrAPassword) {
    const Player alice = client().Connect("alice");
    // Signs in step by step, not through Connect, to get hold of the code itself and look for it
    // in the log.
    const Answer signedIn = client().SubmitSignIn("alice", alice.password, "signin");
    const std::string code = ServerClient::CodeOf(signedIn.location);
    const Answer token = client().Exchange(code);
    ASSERT_EQ(client().SaveUser(alice, AliceProfile).status, 200);
    client().Get("/me?fields=id", alice.accessToken);
    client_.reset();
    // The log is read after the server has stopped, so lines written during its shutdown are
    // included.
    server_->Stop();
    const std::string log = server_->Log();
    // Shows first that requests are logged at all; with an empty log the searches below would pass
    // without proving anything.
    EXPECT_NE(log.find("POST /backend/event 200"), std::string::npos) << log;
    for (const std::string& secret : {alice.password, alice.accessToken, alice.backendToken, code,
                                      token.json.Get("access_token").AsString(), std::string("Dev-1"),
                                      std::string(ServerClient::Verifier)}) {
        // An empty text is found at position 0 of any log, so a value that was never filled in
        // would be reported as a leak. Stopping here names the real problem.
        ASSERT_FALSE(secret.empty());
        EXPECT_EQ(log.find(secret), std::string::npos) << "the log holds " << secret;
    }
    EXPECT_EQ(log.find("state-42"), std::string::npos);
}

TEST_P(GameServerTest, ARestartedServerKeepsAccountsAndProfiles) {
    const Player alice = client().Connect("alice");
    ASSERT_EQ(client().SaveUser(alice, AliceProfile).status, 200);
    client_.reset();
    // Exit status 0 means the server ended in order, and it has to be gone before the next one
    // opens the same database.
    EXPECT_EQ(server_->Stop(), 0);
    server_ = StartServer();
    ASSERT_NE(server_->port(), 0) << server_->startError();
    // The new process may listen on another port, so it needs a new client.
    ServerClient restarted(server_->port());
    // The old tokens still hold; signing in again finds the account.
    EXPECT_EQ(restarted.Event(alice, "LoadUser").json.Get("scriptData").Get("profile"),
              JSONUtility::Deserialize(AliceProfile));
    EXPECT_EQ(restarted.Connect("alice", "signin").id, alice.id);
}

// Every case above runs once per database, and gtest reports the two runs separately.
INSTANTIATE_TEST_SUITE_P(Databases, GameServerTest, testing::Values(Database::SQLite, Database::PostgreSQL),
                         [](const testing::TestParamInfo<Database>& info) {
                             // This becomes the last part of the test's name, where gtest accepts
                             // only letters, digits and underscores.
                             return info.param == Database::SQLite ? "SQLite" : "PostgreSQL";
                         });

}  // namespace
}  // namespace Kestrov::Server::Testing
