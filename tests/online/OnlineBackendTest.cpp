// The game's backend client against a real `kestrov serve`: its replies fill in off the game's thread
// and are read once done, in the order the requests were made.

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "engine/TempFolder.h"
#include "kit/JSONUtility.h"
#include "online/OnlineBackend.h"
#include "server/ServerClient.h"
#include "server/ServerProcess.h"

namespace Kestrov::Online {
namespace {

using namespace std::chrono_literals;
using Kit::JSONUtility;
using Kit::JSONValue;
using Server::Testing::Player;
using Server::Testing::ServerClient;
using Server::Testing::ServerProcess;

// Drives the backend client against a real server process, then against a small in-process server
// that answers wrongly. A request returns a ticket at once and its reply fills in on another
// thread, so the tests pass each ticket to Await before reading its data or error. Await polls
// until the reply is done and gives false after 20 seconds, which turns a stuck request into a
// failed test instead of a hang. Event requests depend on an earlier Authenticate on the same
// backend, so the order of calls matters.
bool Await(const OnlineBackend::Ticket& reply) {
    // The steady clock cannot be moved by a change of system time, so the limit holds.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!reply->done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Gives each test its own server process with a fresh database in a temporary folder.
class OnlineBackendTest : public testing::Test {
protected:
    // The start is checked here and not in a constructor because ASSERT macros return from the
    // function, which a constructor does not allow.
    void SetUp() override {
        server_ =
            std::make_unique<ServerProcess>((folder_ / "server.sqlite").string(), folder_ / "server.log");
        // Port 0 means the server did not start; the test stops before an address is built from
        // it.
        ASSERT_NE(server_->port(), 0) << server_->startError();
        address_ = "http://127.0.0.1:" + std::to_string(server_->port());
    }

    // Declared before server_ so that it is destroyed after it: the process is gone before the
    // folder with its database and log is removed.
    Engine::Testing::TempFolder folder_;
    std::unique_ptr<ServerProcess> server_;
    std::string address_;
};

TEST_F(OnlineBackendTest, AuthenticatesSavesLoadsAndReadsFriendsAndPictures) {
    ServerClient client(server_->port());
    const Player alice = client.Connect("alice", "register", "Alice");
    const Player bob = client.Connect("bob", "register", "Bob");
    client.MakeFriends(alice, bob);
    // Bob's saved score is what Alice later reads through GetFriends, so it has to be stored
    // before her requests are queued.
    ASSERT_EQ(client.SaveUser(bob, R"({"name":"Bob","score":{"1":4200}})").status, 200);

    OnlineBackend backend(address_);
    const std::string profile = R"({"name":"Alice","device":"d","inventory":{"0":50},"score":{"1":1200}})";
    // Queued one after the other without waiting: they run in order.
    const auto authenticated = backend.Authenticate(alice.accessToken);
    const auto saved = backend.LogEvent("SaveUser", {{"Data", profile}});
    const auto loaded = backend.LogEvent("LoadUser");
    const auto friends = backend.LogEvent("GetFriends");
    // Graph and Picture are handed the access token with each call, while the events above rely on
    // the earlier Authenticate.
    const auto me = backend.Graph("/me?fields=id,first_name,friends", alice.accessToken);
    const auto picture = backend.Picture(bob.id, alice.accessToken);
    for (const auto& reply : {authenticated, saved, loaded, friends, me, picture}) {
        ASSERT_TRUE(Await(reply));
        EXPECT_TRUE(reply->IsSuccess()) << reply->error();
    }
    EXPECT_TRUE(backend.authenticated());
    EXPECT_EQ(authenticated->data().Get("userId").AsString(), alice.backendId);
    // The session token in the server's reply is not passed on in the data that callers see.
    EXPECT_FALSE(authenticated->data().AsMap().Contains("authToken"));
    // Both sides are compared as parsed values, so differences in spacing do not matter.
    EXPECT_EQ(loaded->data().Get("profile"), JSONUtility::Deserialize(profile));
    EXPECT_EQ(loaded->data().Get("userID").AsString(), alice.backendId);
    EXPECT_GT(loaded->data().Get("lastSave").AsInt(), 0);
    ASSERT_EQ(friends->data().Get("friends").AsList().size(), 1u);
    EXPECT_EQ(friends->data().Get("friends").At(0).Get("score").Get("1").AsInt(), 4200);
    EXPECT_EQ(me->data().Get("first_name").AsString(), "Alice");
    // "BM" is the signature that opens a bitmap file, so the raw bytes are the picture itself and
    // not an error text.
    EXPECT_EQ(picture->raw().substr(0, 2), "BM");
}

TEST_F(OnlineBackendTest, FailuresAreTextsThatSayWhat) {
    // The client's connection closes with it, so the server can stop at once at the end.
    const Player alice = ServerClient(server_->port()).Connect("alice");
    OnlineBackend backend(address_);
    // Each case holds a function instead of a ticket, so its request is sent only when the loop
    // reaches it and has finished before the next one goes out.
    const struct {
        std::function<OnlineBackend::Ticket()> send;
        std::string fragment;
    } cases[] = {
        {[&] { return backend.LogEvent("LoadUser"); }, "Not authenticated"},
        {[&] { return backend.Authenticate("made-up"); }, R"("code":401)"},
        {[&] { return backend.Graph("/me?fields=id", "made-up"); }, "unknown or expired"},
        {[&] { return backend.Picture("pnobody", alice.accessToken); }, "No player pnobody"},
    };
    for (const auto& one : cases) {
        const auto reply = one.send();
        ASSERT_TRUE(Await(reply));
        EXPECT_FALSE(reply->IsSuccess());
        EXPECT_NE(reply->error().find(one.fragment), std::string::npos) << reply->error();
        // The error text is itself JSON with an "error" object, so callers can parse it whatever
        // went wrong.
        EXPECT_TRUE(JSONUtility::Deserialize(reply->error()).Get("error").IsMap()) << reply->error();
    }
    // The rejected token in the second case must not leave the client marked as authenticated.
    EXPECT_FALSE(backend.authenticated());
    // A valid login is needed first; without it the event would fail with "Not authenticated" and
    // never reach the check of its key.
    ASSERT_TRUE(Await(backend.Authenticate(alice.accessToken)));
    const auto unknown = backend.LogEvent("DeleteUser");
    ASSERT_TRUE(Await(unknown));
    EXPECT_NE(unknown->error().find("Unknown eventKey"), std::string::npos) << unknown->error();
    backend.Reset();
    EXPECT_FALSE(backend.authenticated());

    // From here nothing listens at address_, so the next request fails for want of an answer
    // instead of being refused by the server.
    server_->Stop();
    OnlineBackend down(address_);
    const auto lost = down.Authenticate(alice.accessToken);
    ASSERT_TRUE(Await(lost));
    EXPECT_NE(lost->error().find("No answer from " + address_), std::string::npos) << lost->error();
}

TEST(OnlineBackendGarbledTest, AnAnswerThatDoesNotReadIsAnErrorThatSaysSo) {
    // A server of our own on a free loopback port that answers every route with the wrong thing.
    httplib::Server garbled;
    // This route answers properly, because the client must count as authenticated before it will
    // send the events below.
    garbled.Post("/backend/authenticate", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"({"userId":"u1","authToken":"t1"})", "application/json");
    });
    // One route serves three kinds of wrong answer, chosen by the event key found in the body:
    // JSON cut off midway, scriptData that is a list instead of an object, and an HTML page.
    garbled.Post("/backend/event", [](const httplib::Request& request, httplib::Response& response) {
        if (request.body.find("LoadUser") != std::string::npos)
            response.set_content(R"({"scriptData":{"profile":)", "application/json");
        else if (request.body.find("GetFriends") != std::string::npos)
            response.set_content(R"({"scriptData":[1,2]})", "application/json");
        else
            response.set_content("<html>busy</html>", "text/html");
    });
    garbled.Get("/me", [](const httplib::Request&, httplib::Response& response) {
        // An empty list is valid JSON, but not the object the client needs.
        response.set_content(R"([])", "application/json");
    });
    // Binding before the thread starts makes the port known here, so the client's address can be
    // built from it.
    const int port = garbled.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    // listen_after_bind blocks while the server runs, so it needs a thread of its own.
    std::thread serving([&] { garbled.listen_after_bind(); });
    while (!garbled.is_running()) std::this_thread::sleep_for(1ms);
    {
        // The enclosing block ends the client's life before the server is stopped below.
        OnlineBackend backend("http://127.0.0.1:" + std::to_string(port));
        ASSERT_TRUE(Await(backend.Authenticate("a")));
        // Here the cases hold tickets, so all four requests are queued while the array is built
        // and the loop only collects the replies.
        const struct {
            OnlineBackend::Ticket reply;
            std::string fragment;
        } cases[] = {
            {backend.LogEvent("LoadUser"), "The server's answer to /backend/event does not read"},
            {backend.LogEvent("GetFriends"), "The server's answer to GetFriends has no"},
            {backend.LogEvent("SaveUser", {{"Data", "{}"}}), "is not JSON (text/html)"},
            {backend.Graph("/me?fields=id", "a"), "The server's answer to /me does not read: it is no JSON object"},
        };
        for (const auto& one : cases) {
            ASSERT_TRUE(Await(one.reply));
            EXPECT_FALSE(one.reply->IsSuccess());
            EXPECT_NE(one.reply->error().find(one.fragment), std::string::npos) << one.reply->error();
            EXPECT_TRUE(JSONUtility::Deserialize(one.reply->error()).Get("error").IsMap()) << one.reply->error();
        }
    }
    // Stopping makes the listening call return. Joining first would wait forever, and a
    // std::thread destroyed while still joinable ends the program.
    garbled.stop();
    serving.join();
}

}  // namespace
}  // namespace Kestrov::Online
