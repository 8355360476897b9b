// The house ad routes: views timed by the server, rewarded views confirmed by a signed reward
// callback, forged or replayed callbacks refused; and the game's ad client against them.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "BuildPaths.h"
#include "ads/Advertising.h"
#include "ads/HouseAdClient.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "kit/JSONUtility.h"
#include "server/AdServer.h"
#include "server/ServerClient.h"

namespace Kestrov::Server::Testing {
namespace {

using Kit::JSONUtility;
using Kit::JSONValue;

// The shipped house ads behind a real HTTP server on a free loopback port, on a clock the test moves.
class AdServerTest : public ::testing::Test {
protected:
    // The time the server sees, in milliseconds. The test thread moves it while the HTTP side
    // reads it, hence the atomic.
    std::atomic<int64_t> clockMs{0};
    // Declared before http, whose routes lead to it: members are destroyed in reverse order, so
    // http goes first.
    std::unique_ptr<AdServer> ads;
    httplib::Server http;
    // Has to be joined before the fixture is destroyed, since destroying a joinable std::thread
    // ends the program.
    std::thread listener;
    int port = 0;

    // The routes are in place before the server listens, and the port is bound on the test's own
    // thread, so its number is known before the listener starts.
    void SetUp() override {
        auto opened = AdServer::Open(std::filesystem::path(KESTROV_CONTENT_DIR) / "ads",
                                     "a-secret-only-this-test-knows", [this] {
                                         return std::chrono::steady_clock::time_point(
                                             std::chrono::milliseconds(clockMs.load()));
                                     });
        ASSERT_TRUE(opened.ok()) << opened.error();
        ads = std::move(opened).value();
        ads->Route(http);
        port = http.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        listener = std::thread([this] { http.listen_after_bind(); });
    }
    // Stopping the server lets listen_after_bind return, so the join can finish. GoogleTest calls
    // this even after a fatal failure in SetUp, when the thread may never have been started; the
    // joinable check covers that.
    void TearDown() override {
        http.stop();
        if (listener.joinable()) listener.join();
    }
    // Whole milliseconds, with any smaller part cut off: Advance(1) adds 1000.
    void Advance(double seconds) { clockMs += static_cast<int64_t>(seconds * 1000); }
    Answer Post(const std::string& path, const JSONValue& body) {
        ServerClient client(port);
        return client.Post(path, "", JSONUtility::Serialize(body));
    }
    // A loaded view, shown now as `type`.
    std::string ShownView(const std::string& network, const std::string& type) {
        // Two requests: the load gives the view its id, and the shown report starts its playing
        // time. The checks are EXPECT because ASSERT cannot be used in a function that returns a
        // value.
        const Answer loaded = Post("/ads/load", JSONValue::Map{{"network", network}, {"type", type}, {"unit", ""}});
        EXPECT_EQ(loaded.status, 200) << loaded.body;
        const std::string view = loaded.json.Get("view").AsString();
        EXPECT_EQ(Post("/ads/views/" + view + "/shown", JSONValue::Map{{"type", type}, {"location", "Store_" + type}})
                      .status,
                  200);
        return view;
    }
};

TEST_F(AdServerTest, ARewardedViewIsConfirmedOnlyAfterItsClipAndClaimedOnce) {
    const std::string view = ShownView("AdMob", "Rewarded");
    // The clip lasts 3 seconds. At 1 second the server refuses; 2 more bring it to exactly 3.0,
    // which is already enough.
    Advance(1);
    const Answer early = Post("/ads/views/" + view + "/complete", JSONValue::Map{});
    EXPECT_EQ(early.status, 409);
    EXPECT_NE(early.body.find("has played 1.0 of its 3.0 seconds"), std::string::npos) << early.body;
    Advance(2);
    const Answer complete = Post("/ads/views/" + view + "/complete", JSONValue::Map{});
    ASSERT_EQ(complete.status, 200) << complete.body;
    // The signed message that earns the reward. It goes back to /ads/reward unchanged for the real
    // claim further down.
    const JSONValue callback = complete.json.Get("reward");
    ASSERT_TRUE(callback.IsMap()) << complete.body;
    EXPECT_EQ(callback.Get("view").AsString(), view);
    EXPECT_EQ(Post("/ads/views/" + view + "/complete", JSONValue::Map{}).status, 409) << "completed once";

    // Forged callbacks: every part of the signed text matters, and another secret signs nothing.
    auto altered = [&](const std::string& field, const std::string& value) {
        // Works on a copy, so each forgery differs from the real callback in one field and the
        // original stays usable.
        JSONValue::Map forged = callback.AsMap();
        forged.Set(field, value);
        return forged;
    };
    // Signs the same view, network and type as the real callback, so the secret is the only
    // difference.
    auto otherServer = AdServer::Open(std::filesystem::path(KESTROV_CONTENT_DIR) / "ads", "another-secret-entirely");
    ASSERT_TRUE(otherServer.ok());
    const std::vector<std::pair<const char*, JSONValue::Map>> forgeries{
        {"a signature made up", altered("signature", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA")},
        {"an empty signature", altered("signature", "")},
        {"another view", altered("view", "view_000000000000000000000000")},
        {"another network", altered("network", "Chartboost")},
        {"another kind", altered("type", "Regular")},
        {"signed with another secret",
         altered("signature", otherServer.value()->Sign(view, "AdMob", "Rewarded"))},
    };
    // These refusals must not use the view up: the real callback is sent after them and still has
    // to be granted.
    for (const auto& [why, body] : forgeries) {
        SCOPED_TRACE(why);
        const Answer refused = Post("/ads/reward", body);
        EXPECT_EQ(refused.status, 403) << refused.body;
    }
    const Answer granted = Post("/ads/reward", callback);
    EXPECT_EQ(granted.status, 200) << granted.body;
    EXPECT_TRUE(granted.json.Get("granted").AsBool());
    const Answer again = Post("/ads/reward", callback);
    // A repeated claim gets 409, unlike the 403 of a forgery: the signature is right, but the view
    // has already been claimed.
    EXPECT_EQ(again.status, 409) << "a replayed callback";
}

TEST_F(AdServerTest, ARegularViewEarnsNoRewardEvenWithAValidSignature) {
    const std::string view = ShownView("Chartboost", "Regular");
    // Long enough for the clip, as the 200 below shows, so the missing reward is due to the view's
    // type and not to an early end.
    Advance(3);
    const Answer complete = Post("/ads/views/" + view + "/complete", JSONValue::Map{});
    ASSERT_EQ(complete.status, 200);
    EXPECT_TRUE(complete.json.Get("reward").IsNull());
    // Even a callback signed with the server's own secret is refused for a view that was not rewarded.
    const Answer claimed = Post("/ads/reward", JSONValue::Map{{"view", view},
                                                              {"network", "Chartboost"},
                                                              {"type", "Rewarded"},
                                                              {"signature", ads->Sign(view, "Chartboost", "Rewarded")}});
    // The signature fits the text sent, which says Rewarded. The refusal has to come from what the
    // server itself recorded when the view was loaded.
    EXPECT_EQ(claimed.status, 403) << claimed.body;
}

TEST_F(AdServerTest, BadRequestsAreRefusedWithTheReason) {
    // Path, body, expected status, and a part of the text that the answer must contain. Unknown
    // names and missing fields give 400, an unknown view gives 404.
    const std::vector<std::tuple<std::string, JSONValue, int, std::string>> cases{
        {"/ads/load", JSONValue::Map{{"network", "Elsewhere"}, {"type", "Regular"}}, 400, "no ad network"},
        {"/ads/load", JSONValue::Map{{"network", "AdMob"}, {"type", "Popup"}}, 400, "no ad type"},
        {"/ads/load", JSONValue::Map{{"network", "AdMob"}}, 400, "must be a text"},
        {"/ads/views/view_unknown/shown", JSONValue::Map{{"type", "Regular"}}, 404, "no such view"},
        {"/ads/views/view_unknown/complete", JSONValue::Map{}, 404, "no such view"},
        {"/ads/reward", JSONValue::Map{{"view", "v"}}, 400, "must be a text"},
    };
    for (const auto& [path, body, status, message] : cases) {
        SCOPED_TRACE(path + " " + JSONUtility::Serialize(body));
        const Answer answer = Post(path, body);
        EXPECT_EQ(answer.status, status) << answer.body;
        EXPECT_NE(answer.body.find(message), std::string::npos) << answer.body;
    }
    // A view not yet shown cannot complete, and a view is shown once.
    const Answer loaded = Post("/ads/load", JSONValue::Map{{"network", "AdColony"}, {"type", "Rewarded"}});
    const std::string view = loaded.json.Get("view").AsString();
    // 409 and not 404: the view is known, but it has not been shown yet. The second shown report
    // below is refused in the same way.
    EXPECT_EQ(Post("/ads/views/" + view + "/complete", JSONValue::Map{}).status, 409);
    EXPECT_EQ(Post("/ads/views/" + view + "/shown", JSONValue::Map{{"type", "Rewarded"}}).status, 200);
    EXPECT_EQ(Post("/ads/views/" + view + "/shown", JSONValue::Map{{"type", "Rewarded"}}).status, 409);
    // The creatives' frames are served as pictures.
    ServerClient client(port);
    const Answer picture = client.Get("/ads/creatives/Meadow1.svg");
    EXPECT_EQ(picture.status, 200);
    EXPECT_NE(picture.body.find("<svg"), std::string::npos);
    // A picture name the server does not have is answered with 404.
    EXPECT_EQ(client.Get("/ads/creatives/Nothing.svg").status, 404);
}

TEST(AdServerSetUp, ABadCatalogueOrSecretIsNamed) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // directory.
    const auto dir = std::filesystem::temp_directory_path() / ("kestrov-ads-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Each catalogue is paired with a part of the error it must cause. The name "../x" has to be
    // turned down as a name, not reported as a missing picture.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"{", "Catalogue.json"},
        {R"({"creatives": []})", "at least one creative"},
        {R"({"creatives": [{"name": "A", "frames": ["Missing"]}]})", "there is no picture"},
        {R"({"creatives": [{"name": "A", "frames": ["../x"]}]})", "no picture name"},
        {R"({"creatives": [{"name": "A", "frames": ["F"], "seconds": 2, "closeAfter": 5}]})", "closeAfter"},
    };
    // Gives the last case a picture that exists, so it gets past the frame check and fails on
    // closing after 5 seconds in a clip of 2.
    std::ofstream(dir / "F.svg") << "<svg/>";
    for (const auto& [catalogue, message] : cases) {
        SCOPED_TRACE(catalogue);
        // The unnamed stream is closed at the end of the statement, so the text is on disk before
        // Open reads it.
        std::ofstream(dir / "Catalogue.json", std::ios::trunc) << catalogue;
        auto opened = AdServer::Open(dir, "secret-secret-secret");
        ASSERT_FALSE(opened.ok());
        EXPECT_NE(opened.error().find(message), std::string::npos) << opened.error();
    }
    // Five characters and a line break, well below the minimum of 16 bytes.
    std::ofstream(dir / "secret", std::ios::trunc) << "short\n";
    auto secret = AdServer::ReadSecret(dir / "secret");
    ASSERT_FALSE(secret.ok());
    EXPECT_NE(secret.error().find("shorter than 16 bytes"), std::string::npos);
    // The spaces around the secret and the line break are not part of it, so ReadSecret has to
    // strip them.
    std::ofstream(dir / "secret", std::ios::trunc) << "  a-long-enough-secret-for-ads \n";
    EXPECT_EQ(AdServer::ReadSecret(dir / "secret").value(), "a-long-enough-secret-for-ads");
    std::filesystem::remove_all(dir);
}

// The game's side: the dispatcher over the three networks, their ads from the server; the test plays
// the ad page's part (the clip's end, the close button).
TEST_F(AdServerTest, TheGameGetsItsRewardOnlyForAViewTheServerConfirmed) {
    Engine::World world{5};
    Engine::WorldScope scope{world};
    auto client = Ads::HouseAdClient::Create("http://127.0.0.1:" + std::to_string(port));
    std::vector<std::shared_ptr<Ads::HouseAd>> presented;
    // Keeps each ad instead of drawing it, so the test can finish or close it by hand.
    client->present = [&presented](std::shared_ptr<Ads::HouseAd> ad) { presented.push_back(std::move(ad)); };
    auto* object = Engine::GameObject::Create("Ads");
    // Inactive while the parameters and the client are filled in, so the component is not active
    // before it has both.
    object->SetActive(false);
    auto* advertising = object->AddComponent<Ads::Advertising>();
    auto rows = Ads::Advertising::ReadParameters(
        *Engine::Resources::ReadFile(std::filesystem::path(KESTROV_CONTENT_DIR) / "ads" / "Networks.json"));
    ASSERT_TRUE(rows.ok()) << rows.error();
    advertising->parameters = rows.value();
    advertising->client = client;
    object->SetActive(true);
    // Three clocks are in play: each frame is 0.1 s for the game, the server follows clockMs, and
    // the waiting below is limited by real time.
    world.clock().UseFixedStep(0.1);
    // Frames until `done` holds (the answers come from another thread), at most 10 s of real time.
    auto runUntil = [&world](const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            world.RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Asked once more after the loop, so a condition met just as the time ran out still
        // counts.
        return done();
    };
    // One rewarded ad from each of the three networks.
    ASSERT_TRUE(runUntil([&] { return advertising->CountOfReadyAds(Ads::AdType::Rewarded) == 3; }));

    int granted = 0;
    auto reward = [&granted] { ++granted; };
    // Closed before the end of its clip: no reward.
    advertising->ShowAds(reward);
    // ShowAds has to present the ad before it returns; the fatal check also protects the index
    // below.
    ASSERT_EQ(presented.size(), 1u);
    client->Closed(presented[0]);
    // A count of three again means that the ad just used has been replaced, so the next round
    // starts from the same state.
    ASSERT_TRUE(runUntil([&] { return advertising->CountOfReadyAds(Ads::AdType::Rewarded) == 3; }));
    EXPECT_EQ(granted, 0);
    // Played to its end by the game's clock, but the server's clock says it was not: refused.
    advertising->ShowAds(reward);
    ASSERT_EQ(presented.size(), 2u);
    // The server's clock has not moved in this test, so by its count the clip has played for 0
    // seconds.
    client->Finished(presented[1]);
    client->Closed(presented[1]);
    ASSERT_TRUE(runUntil([&] { return advertising->CountOfReadyAds(Ads::AdType::Rewarded) == 3; }));
    EXPECT_EQ(granted, 0);
    // Watched to the end: the reward, once.
    advertising->ShowAds(reward);
    ASSERT_EQ(presented.size(), 3u);
    // The server must have all three shown reports before its clock moves. If Advance came first,
    // the third view would start at 3 seconds and would have played for 0 when it finished.
    ASSERT_TRUE(runUntil([&] { return ads->shownViews() == 3; }));
    Advance(3);
    client->Finished(presented[2]);
    client->Closed(presented[2]);
    // The grant depends on an answer from the server, so it may arrive some frames after the ad is
    // closed.
    EXPECT_TRUE(runUntil([&] { return granted == 1; }));
    // A few more frames, in which a second grant for the same view would show up.
    world.RunFrames(5);
    EXPECT_EQ(granted, 1);
    // Nothing is left waiting that could still pay out later.
    EXPECT_FALSE(advertising->rewardPending());
}

}  // namespace
}  // namespace Kestrov::Server::Testing
