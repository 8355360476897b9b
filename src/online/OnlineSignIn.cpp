/*
 * Carries one sign-in per object from a loopback listener and a browser page to an access token.
 * Start binds the port, builds the address and opens the browser; the redirect comes back on an
 * httplib thread, where Receive accepts one answer and starts Exchange on another thread. The
 * caller follows through the atomic state, while mutex_ guards the error, the token and the flag
 * for the first answer. The error or token is stored before the state that announces it.
 */
#include "online/OnlineSignIn.h"

#include <httplib.h>
#include <sodium.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>

#include "kit/JSONUtility.h"

extern char** environ;

namespace Kestrov::Online {

using Engine::Error;
using Engine::Result;

namespace {

// sodium_base64_encoded_len counts the closing NUL: 32 bytes give 44, and the resize cuts the text
// to 43 characters.
std::string Base64Url(const unsigned char* bytes, std::size_t size) {
    std::string text(sodium_base64_encoded_len(size, sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes, size, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    text.resize(std::char_traits<char>::length(text.c_str()));
    return text;
}

std::string RandomText() {
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    return Base64Url(bytes, sizeof bytes);
}

constexpr const char* DonePage =
    "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Kestrov</title></head><body "
    "style=\"font-family:sans-serif\"><h1 id=\"done\">You are signed in.</h1><p>You can close this window "
    "and go "
    "back to Kestrov.</p></body></html>";
constexpr const char* FailedPage =
    "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Kestrov</title></head><body "
    "style=\"font-family:sans-serif\"><h1 id=\"failed\">Signing in did not work.</h1><p>Go back to Kestrov "
    "and try "
    "again.</p></body></html>";

}  // namespace

OnlineSignIn::OnlineSignIn(std::string server, std::vector<std::string> permissions, BrowserOpener opener)
    : server_(std::move(server)), permissions_(std::move(permissions)), opener_(std::move(opener)) {
    while (!server_.empty() && server_.back() == '/') server_.pop_back();
}

// The order matters: after Cancel a late redirect is ignored, and joining the listening thread
// first means no handler can still assign exchanging_ when it is checked. An exchange under way is
// not cut short but waited for.
OnlineSignIn::~OnlineSignIn() {
    Cancel();
    StopListening();
    if (listening_.joinable()) listening_.join();
    if (exchanging_.joinable()) exchanging_.join();
}

std::string OnlineSignIn::MakeVerifier() {
    if (sodium_init() < 0) return {};
    return RandomText();
}

// Hashes the verifier's text, not the random bytes behind it, because the text is what Exchange
// sends and what the server hashes to compare.
std::string OnlineSignIn::ChallengeOf(const std::string& verifier) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size());
    return Base64Url(digest, sizeof digest);
}

// The unsigned type keeps the table index within 0 to 15 for bytes above 127. ":" is 0x3A and
// becomes "%3A"; "é" in UTF-8 becomes "%C3%A9".
std::string OnlineSignIn::UrlEncode(const std::string& text) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char character : text) {
        if (std::isalnum(character) || character == '-' || character == '_' || character == '.' ||
            character == '~') {
            out += static_cast<char>(character);
        } else {
            out += '%';
            out += digits[character >> 4];
            out += digits[character & 15];
        }
    }
    return out;
}

// True means that xdg-open was started, not that a page appeared. The arguments are copied into
// strings because argv needs writable characters.
bool OnlineSignIn::OpenSystemBrowser(const std::string& url) {
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    // xdg-open hands the address to the browser and ends; it is waited for off the game's thread.
    std::thread([child] {
        int status = 0;
        ::waitpid(child, &status, 0);
    }).detach();
    return true;
}

Result<void> OnlineSignIn::Start() {
    if (state_ != State::Idle) return Error{"signing in has started already"};
    if (sodium_init() < 0) return Error{"no source of randomness for signing in"};
    verifier_ = RandomText();
    expectedState_ = RandomText();
    listener_ = std::make_unique<httplib::Server>();
    listener_->new_task_queue = [] { return new httplib::ThreadPool(2); };
    // The page depends on the query alone, so a reload with the right state and code still shows
    // the done page although Receive ignores it.
    listener_->Get(CallbackPath, [this](const httplib::Request& request, httplib::Response& response) {
        const std::string error = request.get_param_value("error");
        const bool good =
            error.empty() && request.has_param("code") && request.get_param_value("state") == expectedState_;
        response.set_content(good ? DonePage : FailedPage, "text/html; charset=utf-8");
        response.status = good ? 200 : 400;
        Receive(request.get_param_value("state"), request.get_param_value("code"), error);
    });
    // Binding apart from listening gives the port number early; the redirect address needs it.
    port_ = listener_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return Error{"cannot listen on a loopback port for the sign-in"};
    listening_ = std::thread([this] { listener_->listen_after_bind(); });
    // A stop before the thread has begun to listen would be missed (and the thread would listen for
    // ever), so the start waits for it; it takes well under a millisecond.
    for (int wait = 0; wait < 2000 && !listener_->is_running(); ++wait) {
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    redirectUri_ = "http://127.0.0.1:" + std::to_string(port_) + CallbackPath;
    std::string scope;
    // "email" and "user_friends" join to "email,user_friends", whose comma UrlEncode later turns
    // into "%2C".
    for (const auto& permission : permissions_) scope += (scope.empty() ? "" : ",") + permission;
    authorizationUrl_ = server_ + "/signin?response_type=code&client_id=" + ClientId +
                        "&redirect_uri=" + UrlEncode(redirectUri_) + "&state=" + UrlEncode(expectedState_) +
                        "&code_challenge=" + ChallengeOf(verifier_) +
                        "&code_challenge_method=S256&scope=" + UrlEncode(scope);
    // Must come before the browser opens: Receive drops a redirect that arrives in any other
    // state.
    state_ = State::WaitingForBrowser;
    if (!opener_ || !opener_(authorizationUrl_)) {
        Fail("Cannot open the browser for signing in");
        return Error{"cannot open the browser for signing in"};
    }
    return Engine::Ok();
}

void OnlineSignIn::Receive(const std::string& state, const std::string& code, const std::string& error) {
    {
        std::lock_guard lock(mutex_);
        // Only the first answer counts; a page reloaded later changes nothing.
        if (received_ || state_ != State::WaitingForBrowser) return;
        // A redirect without our state did not come from our request (another page on this machine
        // may call the port); it is refused and the wait goes on.
        if (state != expectedState_) return;
        // Claimed under the lock, as two handlers may run at once. The lock ends before Fail,
        // which takes the same non-recursive mutex.
        received_ = true;
    }
    if (!error.empty()) return Fail("The sign-in was refused: " + error);
    if (code.empty()) return Fail("The sign-in gave no code");
    // Set before the thread starts; otherwise a fast exchange could finish and have its final
    // state overwritten.
    state_ = State::Exchanging;
    exchanging_ = std::thread([this, code] { Exchange(code); });
}

// redirect_uri repeats the value from the sign-in request, and the verifier lets the server check
// the challenge it was given there.
void OnlineSignIn::Exchange(const std::string& code) {
    httplib::Client http(server_);
    http.set_connection_timeout(10);
    http.set_read_timeout(30);
    auto answer = http.Post("/oauth/token", httplib::Params{{"grant_type", "authorization_code"},
                                                            {"code", code},
                                                            {"redirect_uri", redirectUri_},
                                                            {"client_id", ClientId},
                                                            {"code_verifier", verifier_}});
    if (!answer)
        return Fail("The server did not answer the sign-in (" + httplib::to_string(answer.error()) + ")");
    // The body is parsed before the status is looked at, because a refusal can carry its reason in
    // error_description.
    const Kit::JSONValue body = Kit::JSONUtility::Deserialize(answer->body);
    if (answer->status != 200) {
        const std::string description = body.Get("error_description").AsString();
        return Fail("The server refused the sign-in: " +
                    (description.empty() ? "status " + std::to_string(answer->status) : description));
    }
    AccessToken token;
    token.token = body.Get("access_token").AsString();
    token.userId = body.Get("user_id").AsString();
    token.expiresInSeconds = body.Get("expires_in").AsInt();
    for (const auto& permission : body.Get("permissions").AsList())
        token.permissions.push_back(permission.AsString());
    // A 200 without a token or a user id is still a failure; the expiry and the permissions are
    // not checked.
    if (token.token.empty() || token.userId.empty()) return Fail("Access token is null");
    {
        std::lock_guard lock(mutex_);
        token_ = std::move(token);
    }
    state_ = State::SignedIn;
}

void OnlineSignIn::Fail(const std::string& message) {
    {
        std::lock_guard lock(mutex_);
        error_ = message;
    }
    state_ = State::Failed;
}

// Acts only while the browser is awaited: before Start it does nothing, and an exchange already
// running goes on to its own result.
void OnlineSignIn::Cancel() {
    const State now = state_;
    if (now == State::WaitingForBrowser) Fail("Canceled");
}

// The port stays open until the sign-in object goes, so that the browser always gets the answer page
// (stopping from a request's own thread could cut it off); codes after the first are ignored.
void OnlineSignIn::StopListening() {
    // Makes listen_after_bind return, which lets the destructor's join end; there is no listener
    // if Start was not called.
    if (listener_) listener_->stop();
}

std::string OnlineSignIn::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

std::optional<OnlineSignIn::AccessToken> OnlineSignIn::token() const {
    std::lock_guard lock(mutex_);
    return token_;
}

}  // namespace Kestrov::Online
