/*
 * Drives the server over HTTP the way a player's app and browser would. Connect runs the whole
 * chain: the form post yields a redirect, the code cut from it is exchanged for a social token,
 * and that token is traded for a backend one. The resulting Player is then passed to the other
 * calls: game events carry its backend token, friend requests its social token. Replies are
 * flattened into an Answer, so tests compare plain fields.
 */
#pragma once
// A test's client of `kestrov serve`: signs players up through the sign-in form and the code exchange
// (with a real PKCE pair), authenticates them with the backend, and sends requests with their tokens.

#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include "kit/JSONUtility.h"
#include "server/ServerCrypto.h"

namespace Kestrov::Server::Testing {

struct Player {
    std::string login;
    std::string password;
    std::string id;            // Social id.
    std::string accessToken;   // Social access token.
    std::string backendId;     // Backend user id.
    std::string backendToken;  // Backend auth token.
};

struct Answer {
    int status = 0;  // 0: no answer at all.
    std::string body;
    Kit::JSONValue json;
    std::string location;
};

class ServerClient {
public:
    // Sent both when asking for the code and, by default, when exchanging it, so the two match
    // unless a test passes another.
    static constexpr const char* Redirect = "http://127.0.0.1:9/callback";
    // 49 characters, within the 43 to 128 that PKCE allows.
    static constexpr const char* Verifier = "k3strov-test-verifier-0123456789-abcdefghijklmnop";

    // httplib does not follow redirects unless told to, so the 302 and its Location reach the
    // caller. The read timeout is in seconds.
    explicit ServerClient(int port) : http_("127.0.0.1", port) {
        http_.set_read_timeout(30);
        http_.set_keep_alive(true);
        http_.set_tcp_nodelay(true);
    }

    // A failed connection or a timeout leaves the default Answer, with status 0. Any other body
    // goes through the JSON parser, even when it is the HTML form.
    static Answer From(const httplib::Result& result) {
        Answer answer;
        if (!result) return answer;
        answer.status = result->status;
        answer.body = result->body;
        answer.json = Kit::JSONUtility::Deserialize(result->body);
        answer.location = result->get_header_value("Location");
        return answer;
    }
    // An empty token sends no Authorization header at all, which is how Connect makes its
    // anonymous call.
    static httplib::Headers Bearer(const std::string& token) {
        if (token.empty()) return {};
        return {{"Authorization", "Bearer " + token}};
    }

    Answer Get(const std::string& path, const std::string& token = "") {
        return From(http_.Get(path.c_str(), Bearer(token)));
    }
    Answer Post(const std::string& path, const std::string& token, const std::string& body,
                const char* type = "application/json") {
        return From(http_.Post(path.c_str(), Bearer(token), body, type));
    }
    Answer PostForm(const std::string& path, const httplib::Params& form) {
        return From(http_.Post(path.c_str(), form));
    }

    // The challenge is derived from Verifier, so a code obtained with it matches Exchange's
    // default verifier.
    static httplib::Params AuthorizationRequest(const std::string& scope = "public_profile,user_friends") {
        return {{"response_type", "code"},
                {"client_id", "kestrov"},
                {"redirect_uri", Redirect},
                {"state", "state-42"},
                {"code_challenge", ServerCrypto::PkceChallenge(Verifier)},
                {"code_challenge_method", "S256"},
                {"scope", scope}};
    }

    // The sign-in form's answer (a 302 to the redirect with a code, or the form again).
    Answer SubmitSignIn(const std::string& login, const std::string& password, const std::string& action,
                        const std::string& name = "") {
        httplib::Params form = AuthorizationRequest();
        form.emplace("login", login);
        form.emplace("password", password);
        form.emplace("action", action);
        if (!name.empty()) form.emplace("name", name);
        return PostForm("/signin", form);
    }

    static std::string CodeOf(const std::string& location) {
        const auto at = location.find("code=");
        if (at == std::string::npos) return {};
        return location.substr(at + 5, location.find('&', at) - at - 5);
    }

    // Pass another verifier or redirect to try a mismatched exchange.
    Answer Exchange(const std::string& code, const std::string& verifier = Verifier,
                    const std::string& redirect = Redirect) {
        return PostForm("/oauth/token", {{"grant_type", "authorization_code"},
                                         {"code", code},
                                         {"redirect_uri", redirect},
                                         {"client_id", "kestrov"},
                                         {"code_verifier", verifier}});
    }

    // Signs in (or up, with `action` "register") and authenticates with the backend.
    Player Connect(const std::string& login, const std::string& action = "register",
                   const std::string& name = "") {
        // The password follows from the login, so a later Connect with the same login sends the
        // same one.
        Player player{login, "password-of-" + login};
        const Answer signedIn = SubmitSignIn(login, player.password, action, name);
        // ASSERT_EQ needs a void function, so these checks are EXPECT_EQ: after a failure the
        // remaining steps still run and a Player is still returned.
        EXPECT_EQ(signedIn.status, 302) << signedIn.body;
        const Answer token = Exchange(CodeOf(signedIn.location));
        EXPECT_EQ(token.status, 200) << token.body;
        player.accessToken = token.json.Get("access_token").AsString();
        player.id = token.json.Get("user_id").AsString();
        const Answer backend =
            Post("/backend/authenticate", "",
                 Kit::JSONUtility::Serialize(Kit::JSONValue::Map{{"accessToken", player.accessToken}}));
        EXPECT_EQ(backend.status, 200) << backend.body;
        player.backendId = backend.json.Get("userId").AsString();
        player.backendToken = backend.json.Get("authToken").AsString();
        return player;
    }

    // Attributes sit beside eventKey at the top level of the body, not in a nested object.
    Answer Event(const Player& player, const std::string& eventKey, Kit::JSONValue::Map attributes = {}) {
        Kit::JSONValue::Map body{{"eventKey", eventKey}};
        for (const auto& [name, value] : attributes) body.Set(name, value);
        return Post("/backend/event", player.backendToken, Kit::JSONUtility::Serialize(body));
    }

    Answer SaveUser(const Player& player, const std::string& profileJson) {
        return Event(player, "SaveUser", {{"Data", profileJson}});
    }

    // `from` asks, `to` accepts.
    void MakeFriends(const Player& from, const Player& to) {
        // Only the recipient's id is in the body; the sender is conveyed by the token.
        const Answer sent = Post("/friends/requests", from.accessToken,
                                 Kit::JSONUtility::Serialize(Kit::JSONValue::Map{{"to", to.id}}));
        // A failed ASSERT_EQ leaves only this function, and the calling test goes on.
        ASSERT_EQ(sent.status, 201) << sent.body;
        const Answer accepted =
            Post("/friends/requests/" + sent.json.Get("id").AsString() + "/accept", to.accessToken, "");
        ASSERT_EQ(accepted.status, 200) << accepted.body;
    }

private:
    httplib::Client http_;
};

}  // namespace Kestrov::Server::Testing
