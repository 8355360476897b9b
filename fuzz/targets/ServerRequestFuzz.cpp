// The server's routes fed request bodies, through the same reading and checks a connection's request
// gets (GameServer::Answer), without a network. Each input runs on a server over an in-memory database
// emptied for it, with two players, Ana and Ben, each signed in with an access token and a backend
// token (the server itself is made once a run: its schema and routes cost more than an input).
//
// An input is a list of requests to that one server, split by lines "~~"; each is a line
// "METHOD PATH [WHO]" and then its body. WHO is "ana" (the default) or "ben" for whose token goes in
// the Authorization header (the backend token on /backend/event, else the access token), "none" for no
// header, "stale" for a token the server never gave. In paths and bodies, $ANA_ID and $BEN_ID stand for
// the players' ids, $ANA_TOKEN and $BEN_TOKEN for their access tokens, $LAST_ID for the "id" of the
// previous answer (a friend request's, to accept it).
//
// Properties: no route fails (500); every answer is a JSON object, an error one with its status and a
// message; a profile SaveUser took comes back from LoadUser as it was saved.
#include <httplib.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzTarget.h"
#include "kit/JSONUtility.h"
#include "server/GameServer.h"
#include "server/ServerCrypto.h"
#include "server/SqliteDatabase.h"

using namespace Kestrov;
using Kit::JSONUtility;
using Kit::JSONValue;

namespace {

constexpr std::size_t MostServerRequestsPerInput = 24;

struct ServerFuzzPlayer {
    std::string id;
    std::string accessToken;
    std::string backendToken;
};

void ReplaceServerPlaceholder(std::string& text, std::string_view name, const std::string& value) {
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size())) {
        text.replace(at, name.size(), value);
    }
}

std::vector<std::string_view> SplitServerRequests(std::string_view text) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t split = text.find("\n~~\n");
        if (split == std::string_view::npos) break;
        parts.push_back(text.substr(0, split));
        text.remove_prefix(split + 4);
    }
    parts.push_back(text);
    return parts;
}

// One server for the whole run (its schema and routes take most of an input's time to make), emptied
// before each input, so inputs still share nothing.
struct ServerFuzzWorld {
    Server::ServerStorage* storage = nullptr;  // Owned by the server.
    std::unique_ptr<Server::GameServer> server;
};

ServerFuzzWorld& ServerFuzzInstance() {
    static ServerFuzzWorld made = [] {
        ServerFuzzWorld world;
        if (!Server::ServerCrypto::Initialize()) return world;
        auto database = Server::SqliteDatabase::Open(":memory:");
        if (!database) return world;
        auto storage = Server::ServerStorage::Open(std::move(database).value());
        if (!storage) return world;
        world.storage = storage.value().get();
        world.server =
            std::make_unique<Server::GameServer>(std::move(storage).value(), Server::GameServer::Options{});
        return world;
    }();
    return made;
}

}  // namespace

KESTROV_FUZZ_TARGET(ServerRequest) {
    ServerFuzzWorld& instance = ServerFuzzInstance();
    KESTROV_FUZZ_CHECK(instance.server != nullptr, "no server on an in-memory database");
    Server::ServerStorage& storage = *instance.storage;
    {
        auto session = storage.database().Open();
        KESTROV_FUZZ_CHECK(session.ok(), "no database session");
        // Children before the accounts they name.
        for (const char* table : {"shares", "invitations", "friendships", "friend_requests", "profiles",
                                  "authorization_codes", "tokens", "accounts"}) {
            auto emptied = session.value()->Query(std::string("DELETE FROM ") + table);
            KESTROV_FUZZ_CHECK(emptied.ok(), std::string("cannot empty ") + table);
        }
    }
    const int64_t later = 4102444800000;  // 2100-01-01: the tokens do not expire during a run.
    std::map<std::string, ServerFuzzPlayer> players;
    for (const auto& [who, name] : {std::pair{"ana", "Ana Fuzz"}, std::pair{"ben", "Ben Fuzz"}}) {
        auto account = storage.CreateAccount(who, name, "no-password", 1);
        KESTROV_FUZZ_CHECK(account.ok() && account->has_value(), "the players cannot be made");
        ServerFuzzPlayer player{account->value().id, std::string(who) + "-access-token",
                                std::string(who) + "-backend-token"};
        for (const auto& [token, kind] :
             {std::pair{player.accessToken, "access"}, std::pair{player.backendToken, "backend"}}) {
            auto stored = storage.StoreToken(Server::ServerCrypto::TokenHash(token), player.id, kind,
                                             "public_profile,user_friends", later);
            KESTROV_FUZZ_CHECK(stored.ok(), "a token cannot be stored");
        }
        players[who] = player;
    }
    Server::GameServer& server = *instance.server;

    std::map<std::string, std::string> savedProfiles;  // Who -> the profile's JSON as the writer writes it.
    std::string lastId;
    const auto requests = SplitServerRequests(Fuzz::AsText(data, size));
    for (std::size_t index = 0; index < requests.size() && index < MostServerRequestsPerInput; ++index) {
        std::string text(requests[index]);
        ReplaceServerPlaceholder(text, "$ANA_ID", players["ana"].id);
        ReplaceServerPlaceholder(text, "$BEN_ID", players["ben"].id);
        ReplaceServerPlaceholder(text, "$ANA_TOKEN", players["ana"].accessToken);
        ReplaceServerPlaceholder(text, "$BEN_TOKEN", players["ben"].accessToken);
        ReplaceServerPlaceholder(text, "$LAST_ID", lastId);
        const std::size_t lineEnd = std::min(text.find('\n'), text.size());
        const std::string line = text.substr(0, lineEnd);
        httplib::Request request;
        request.body = lineEnd < text.size() ? text.substr(lineEnd + 1) : std::string();
        std::vector<std::string> words;
        for (std::size_t at = 0; at < line.size();) {
            const std::size_t end = std::min(line.find(' ', at), line.size());
            if (end > at) words.push_back(line.substr(at, end - at));
            at = end + 1;
        }
        request.method = words.size() > 0 ? words[0] : "POST";
        request.path = words.size() > 1 ? words[1] : "/";
        const std::string who = words.size() > 2 ? words[2] : "ana";
        if (players.count(who)) {
            const ServerFuzzPlayer& player = players[who];
            request.set_header(
                "Authorization",
                "Bearer " + (request.path == "/backend/event" ? player.backendToken : player.accessToken));
        } else if (who == "stale") {
            request.set_header("Authorization", "Bearer never-given");
        }

        httplib::Response response;
        server.Answer(request, response);
        const std::string what =
            request.method + " " + request.path + " answered " + std::to_string(response.status);
        KESTROV_FUZZ_CHECK(response.status != 500, what + ": the route failed");
        if (request.path == "/signin" ||
            (request.path.size() > 8 && request.path.ends_with("/picture") && response.status == 200)) {
            continue;  // A page or a picture, not JSON.
        }
        auto answer = JSONUtility::Read(response.body);
        KESTROV_FUZZ_CHECK(answer.ok() && answer->IsMap(),
                           what + ", not with a JSON object: " + response.body);
        if (response.status >= 400) {
            const JSONValue& error = answer->Get("error");
            const bool oauthError = request.path == "/oauth/token" && error.IsString();
            KESTROV_FUZZ_CHECK(
                oauthError || (error.Get("code").IsInt() && error.Get("code").AsInt() == response.status &&
                               error.Get("message").IsString() && !error.Get("message").AsString().empty()),
                what + " with an error that names neither its status nor a message: " + response.body);
            continue;
        }
        if (answer->Get("id").IsString()) lastId = answer->Get("id").AsString();
        if (request.path != "/backend/event" || !players.count(who)) continue;
        auto body = JSONUtility::Read(request.body);
        KESTROV_FUZZ_CHECK(body.ok() && body->IsMap(), what + " for a body that is no JSON object");
        const std::string eventKey = body->Get("eventKey").IsString() ? body->Get("eventKey").AsString() : "";
        if (eventKey == "SaveUser") {
            auto profile = JSONUtility::Read(body->Get("Data").AsString());
            KESTROV_FUZZ_CHECK(profile.ok(), what + " for a profile that does not read");
            savedProfiles[who] = JSONUtility::Serialize(profile.value());
        } else if (eventKey == "LoadUser" && savedProfiles.count(who)) {
            const JSONValue& loaded = answer->Get("scriptData").Get("profile");
            KESTROV_FUZZ_CHECK(JSONUtility::Serialize(loaded) == savedProfiles[who],
                               "LoadUser gives back " + JSONUtility::Serialize(loaded) +
                                   " where SaveUser took " + savedProfiles[who]);
        }
    }
}
