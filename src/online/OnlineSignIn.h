#pragma once
// Signing in from the desktop game: the OAuth 2.0 authorization-code flow with PKCE that native apps
// use. The game listens on a free loopback port (http://127.0.0.1:PORT/callback), opens the server's
// sign-in page in the system browser with a fresh code challenge and state, receives the code on its
// port when the player has signed in, and trades it (with the code verifier) for an access token.
//
// Nothing here blocks the caller: Start() returns at once, the listening and the exchange run on
// threads of their own, and the game polls state() once a frame.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Result.h"

namespace httplib {
class Server;
}

namespace Kestrov::Online {

class OnlineSignIn {
public:
    enum class State { Idle, WaitingForBrowser, Exchanging, SignedIn, Failed };

    struct AccessToken {
        std::string token;
        std::string userId;
        std::vector<std::string> permissions;
        int64_t expiresInSeconds = 0;
    };

    // Opens a URL for the player; false when it could not.
    using BrowserOpener = std::function<bool(const std::string& url)>;

    static constexpr const char* ClientId = "kestrov";
    static constexpr const char* CallbackPath = "/callback";

    // `server` is the server's base address (http://127.0.0.1:8470).
    OnlineSignIn(std::string server, std::vector<std::string> permissions,
                 BrowserOpener opener = OpenSystemBrowser);
    ~OnlineSignIn();
    OnlineSignIn(const OnlineSignIn&) = delete;
    OnlineSignIn& operator=(const OnlineSignIn&) = delete;

    // Starts listening and opens the browser; an error when the port or the browser cannot be had.
    Engine::Result<void> Start();
    // Ends the wait (the state becomes Failed with "Canceled" unless it had ended). The loopback port
    // closes when the object goes.
    void Cancel();

    State state() const { return state_.load(); }
    // After Failed: what went wrong.
    std::string error() const;
    // After SignedIn: the token.
    std::optional<AccessToken> token() const;
    // The address opened in the browser (empty before Start).
    const std::string& authorizationUrl() const { return authorizationUrl_; }
    int callbackPort() const { return port_; }

    // Runs `xdg-open URL` (no shell in between), detached.
    static bool OpenSystemBrowser(const std::string& url);

    // The PKCE pair: a verifier of 43 random unreserved characters and its S256 challenge.
    static std::string MakeVerifier();
    static std::string ChallengeOf(const std::string& verifier);
    static std::string UrlEncode(const std::string& text);

private:
    void Receive(const std::string& state, const std::string& code, const std::string& error);
    void Exchange(const std::string& code);
    void Fail(const std::string& message);
    void StopListening();

    std::string server_;
    std::vector<std::string> permissions_;
    BrowserOpener opener_;
    std::string verifier_;
    std::string expectedState_;
    std::string redirectUri_;
    std::string authorizationUrl_;
    int port_ = 0;

    std::atomic<State> state_{State::Idle};
    mutable std::mutex mutex_;
    std::string error_;
    std::optional<AccessToken> token_;
    bool received_ = false;

    std::unique_ptr<httplib::Server> listener_;
    std::thread listening_;
    std::thread exchanging_;
};

}  // namespace Kestrov::Online
