// Signing in from the game against a real `kestrov serve`: once through the real sign-in page in
// headless chromium (driven over WebDriver by chromedriver) to the game's loopback port, and through
// a scripted browser for the cases a browser cannot easily produce (a stray redirect, a refusal, a
// cancel).

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/TempFolder.h"
#include "kit/JSONUtility.h"
#include "online/OnlineSignIn.h"
#include "server/ServerClient.h"
#include "server/ServerProcess.h"

namespace Kestrov::Online {
namespace {

using namespace std::chrono_literals;
using Kit::JSONUtility;
using Kit::JSONValue;
using Server::Testing::ServerClient;
using Server::Testing::ServerProcess;

const std::vector<std::string> Permissions = {"public_profile", "email", "user_friends"};

// Polls every 20 ms until the sign-in has ended, well or badly. True says no more than that it
// ended, so callers check the state afterwards; false means the limit passed first.
bool WaitForEnd(const OnlineSignIn& signIn, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        const auto state = signIn.state();
        if (state == OnlineSignIn::State::SignedIn || state == OnlineSignIn::State::Failed) return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

// Splits the part after '?' at each '&' and decodes both sides of the '='. For "a=1&b=2" the first
// pass takes a=1 and ends at 3, the second runs from 4 to 7, and start becomes 8, past the size of
// 7, which ends the loop.
httplib::Params QueryOf(const std::string& url) {
    httplib::Params params;
    const auto mark = url.find('?');
    std::string query = url.substr(mark + 1);
    std::size_t start = 0;
    while (start <= query.size()) {
        // find gives npos for the last pair. Without min, end + 1 would wrap to 0 and the loop
        // would start over for ever.
        const auto end = std::min(query.find('&', start), query.size());
        const std::string pair = query.substr(start, end - start);
        const auto equals = pair.find('=');
        params.emplace(httplib::detail::decode_url(pair.substr(0, equals), true),
                       httplib::detail::decode_url(pair.substr(equals + 1), true));
        start = end + 1;
    }
    return params;
}

// Starts a server for each test, with its database and log in the test's folder, and holds the
// thread that plays the browser.
class OnlineSignInTest : public testing::Test {
protected:
    void SetUp() override {
        server_ =
            std::make_unique<ServerProcess>((folder_ / "server.sqlite").string(), folder_ / "server.log");
        ASSERT_NE(server_->port(), 0) << server_->startError();
        address_ = "http://127.0.0.1:" + std::to_string(server_->port());
    }

    // A browser in a script: shows the page the game opened, submits its form as `login` (making the
    // account first when asked) and follows the redirect to the game's port, as a browser would.
    OnlineSignIn::BrowserOpener ScriptedBrowser(std::string action, std::string stateOverride = "") {
        return [this, action, stateOverride](const std::string& url) {
            // The opener has to return before Start() can go on, so the browsing runs on a thread.
            // The capture copies url, whose original may be gone when the thread reads it.
            browsed_ = std::thread([=, this] {
                ServerClient client(server_->port());
                const std::string path = url.substr(address_.size());
                if (client.Get(path).status != 200) return;
                httplib::Params form = QueryOf(url);
                form.emplace("login", "alice");
                form.emplace("password", "alice's password");
                form.emplace("name", "Alice");
                form.emplace("action", action);
                const auto answer = client.PostForm("/signin", form);
                std::string location = answer.location;
                // Cuts the address at "&state=" and puts the other state there; what stood before
                // it stays as the server sent it.
                if (!stateOverride.empty())
                    location = location.substr(0, location.find("&state=")) + "&state=" + stateOverride;
                if (location.rfind("http://127.0.0.1:", 0) != 0) return;
                const auto slash = location.find('/', 17);
                httplib::Client game(location.substr(0, slash));
                const auto redirected = game.Get(location.substr(slash).c_str());
                redirectStatus_ = redirected ? redirected->status : -1;
            });
            return true;
        };
    }

    void TearDown() override {
        // This runs after a failed ASSERT too. Destroying a thread that is still joinable would
        // end the whole program, and the thread uses this fixture's members.
        if (browsed_.joinable()) browsed_.join();
    }

    // Declared before the server and so destroyed after it, because the server's database and log
    // lie in this folder.
    Engine::Testing::TempFolder folder_;
    std::unique_ptr<ServerProcess> server_;
    std::string address_;
    std::thread browsed_;
    // Written by the browsing thread and read by the test, hence atomic. 0 means no redirect was
    // followed, -1 that the port gave no answer; otherwise it is the HTTP status.
    std::atomic<int> redirectStatus_{0};
};

TEST_F(OnlineSignInTest, TheCodeOnTheLoopbackPortBecomesAnAccessToken) {
    OnlineSignIn signIn(address_, Permissions, ScriptedBrowser("register"));
    ASSERT_TRUE(signIn.Start().ok());
    EXPECT_EQ(signIn.authorizationUrl().rfind(address_ + "/signin?response_type=code&client_id=kestrov", 0),
              0u);
    ASSERT_TRUE(WaitForEnd(signIn, 20s));
    ASSERT_EQ(signIn.state(), OnlineSignIn::State::SignedIn) << signIn.error();
    // The sign-in can end before the thread has stored the port's answer, so the status is read
    // after the join.
    browsed_.join();
    EXPECT_EQ(redirectStatus_.load(), 200);
    const auto token = signIn.token();
    ASSERT_TRUE(token);
    EXPECT_EQ(token->permissions, Permissions);
    const auto me = ServerClient(server_->port()).Get("/me?fields=id,first_name", token->token);
    EXPECT_EQ(me.json.Get("id").AsString(), token->userId);
    EXPECT_EQ(me.json.Get("first_name").AsString(), "Alice");
}

TEST_F(OnlineSignInTest, ARedirectWithAnotherStateIsRefusedAndTheWaitGoesOn) {
    OnlineSignIn signIn(address_, Permissions, ScriptedBrowser("register", "forged"));
    ASSERT_TRUE(signIn.Start().ok());
    // Once the thread has ended the redirect has been answered, so the checks below do not race
    // with it.
    browsed_.join();
    EXPECT_EQ(redirectStatus_.load(), 400);
    EXPECT_EQ(signIn.state(), OnlineSignIn::State::WaitingForBrowser);
    signIn.Cancel();
    EXPECT_EQ(signIn.state(), OnlineSignIn::State::Failed);
    EXPECT_EQ(signIn.error(), "Canceled");
    EXPECT_FALSE(signIn.token());
}

TEST_F(OnlineSignInTest, FailuresEndTheSignInWithAReason) {
    // The server refuses the code: it was made for another verifier.
    OnlineSignIn signIn(address_, Permissions, [&](const std::string& url) {
        // Leaves out the sign-in page and takes redirect_uri and state from the address the game
        // opened. The state is the right one, so the port accepts the redirect and the failure
        // comes from the server's answer to the code.
        browsed_ = std::thread([=, this] {
            httplib::Params query = QueryOf(url);
            const std::string redirect = query.find("redirect_uri")->second;
            const std::string state = query.find("state")->second;
            // A refusal from the sign-in page (error=access_denied) first would end it; here a code
            // the server never made reaches the port.
            httplib::Client game(redirect.substr(0, redirect.find('/', 17)));
            const auto redirected =
                game.Get(("/callback?code=made-up&state=" + OnlineSignIn::UrlEncode(state)).c_str());
            redirectStatus_ = redirected ? redirected->status : -1;
        });
        return true;
    });
    ASSERT_TRUE(signIn.Start().ok());
    ASSERT_TRUE(WaitForEnd(signIn, 20s));
    EXPECT_EQ(signIn.state(), OnlineSignIn::State::Failed);
    EXPECT_EQ(signIn.error(), "The server refused the sign-in: The code is unknown or was used already");

    OnlineSignIn refused(address_, Permissions, [&](const std::string& url) {
        if (browsed_.joinable()) browsed_.join();
        httplib::Params query = QueryOf(url);
        const std::string redirect = query.find("redirect_uri")->second;
        httplib::Client game(redirect.substr(0, redirect.find('/', 17)));
        // Sent from inside the opener, before it returns, so the game's port has to be listening
        // by the time the browser is opened.
        game.Get(
            ("/callback?error=access_denied&state=" + OnlineSignIn::UrlEncode(query.find("state")->second))
                .c_str());
        return true;
    });
    ASSERT_TRUE(refused.Start().ok());
    ASSERT_TRUE(WaitForEnd(refused, 5s));
    EXPECT_EQ(refused.error(), "The sign-in was refused: access_denied");

    // An opener that returns false reports that no browser opened. Start() itself gives the error,
    // so there is nothing to wait for.
    OnlineSignIn noBrowser(address_, Permissions, [](const std::string&) { return false; });
    EXPECT_FALSE(noBrowser.Start().ok());
    EXPECT_EQ(noBrowser.state(), OnlineSignIn::State::Failed);
}

// ---- the real page in a real browser

int FreePort() {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0, which makes bind pick a free one; getsockname then reads back
    // which it was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(probe);
    return ntohs(address.sin_port);
}

// chromedriver on a loopback port, driving one headless chromium session over WebDriver.
class WebDriver {
public:
    // Starts chromedriver, waits until it answers and opens the session the other methods use. A
    // failure on the way shows as an empty session id, so callers ask ready() first.
    WebDriver() {
        port_ = FreePort();
        // Built before the fork, so that the child has nothing to do but execl, and _exit if that
        // fails.
        const std::string portFlag = "--port=" + std::to_string(port_);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::execl("/usr/bin/chromedriver", "chromedriver", portFlag.c_str(), "--allowed-ips=127.0.0.1",
                    "--silent", nullptr);
            ::_exit(127);
        }
        http_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
        http_->set_read_timeout(60);
        // chromedriver needs a moment before it listens: up to 100 tries with pauses of 100 ms,
        // about 10 seconds of waiting.
        for (int attempt = 0; attempt < 100; ++attempt) {
            if (auto status = http_->Get("/status"); status && status->status == 200) break;
            std::this_thread::sleep_for(100ms);
        }
        const auto session =
            Call("POST", "/session",
                 R"({"capabilities":{"alwaysMatch":{"goog:chromeOptions":{"binary":"/usr/bin/chromium",)"
                 R"("args":["--headless","--no-sandbox","--disable-gpu","--disable-dev-shm-usage"]}}}})");
        session_ = session.Get("value").Get("sessionId").AsString();
    }
    // The session is closed first, while chromedriver still runs to do it. Then the process is
    // ended and waited for, so that no zombie stays behind.
    ~WebDriver() {
        if (!session_.empty()) http_->Delete(("/session/" + session_).c_str());
        // After a failed fork pid_ is -1, and kill with -1 would signal every process it may
        // reach.
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    bool ready() const { return !session_.empty(); }

    // Any method but "GET" goes out as a POST. The HTTP status is not looked at: a WebDriver error
    // comes back as its JSON, no answer as a default JSONValue. The default body serves commands
    // without arguments, such as the click, since WebDriver wants a JSON object there too.
    JSONValue Call(const std::string& method, const std::string& path, const std::string& body = "{}") {
        auto answer =
            method == "GET" ? http_->Get(path.c_str()) : http_->Post(path.c_str(), body, "application/json");
        return answer ? JSONUtility::Deserialize(answer->body) : JSONValue();
    }
    void Open(const std::string& url) {
        Call("POST", "/session/" + session_ + "/url", JSONUtility::Serialize(JSONValue::Map{{"url", url}}));
    }
    // Returns the reference by which the session knows the element. Type and Click look it up anew
    // on each call, so a reference from an earlier page is not used again.
    std::string Find(const std::string& css) {
        const auto found =
            Call("POST", "/session/" + session_ + "/element",
                 JSONUtility::Serialize(JSONValue::Map{{"using", "css selector"}, {"value", css}}));
        return found.Get("value").Get("element-6066-11e4-a52e-4f735466cecf").AsString();
    }
    void Type(const std::string& css, const std::string& text) {
        Call("POST", "/session/" + session_ + "/element/" + Find(css) + "/value",
             JSONUtility::Serialize(JSONValue::Map{{"text", text}}));
    }
    void Click(const std::string& css) {
        Call("POST", "/session/" + session_ + "/element/" + Find(css) + "/click");
    }
    std::string Source() { return Call("GET", "/session/" + session_ + "/source").Get("value").AsString(); }

private:
    int port_ = 0;
    pid_t pid_ = -1;
    std::unique_ptr<httplib::Client> http_;
    std::string session_;
};

TEST_F(OnlineSignInTest, APlayerSignsUpInHeadlessChromiumAndTheGameGetsItsToken) {
    if (::access("/usr/bin/chromium", X_OK) != 0 || ::access("/usr/bin/chromedriver", X_OK) != 0) {
        GTEST_SKIP()
            << "chromium and chromedriver are not installed (scripts/install-deps.sh --with-test-tools)";
    }
    std::string opened;
    // This opener just notes the address and claims success, so the sign-in is already waiting
    // while chromium is still being started.
    OnlineSignIn signIn(address_, Permissions, [&](const std::string& url) {
        opened = url;
        return true;
    });
    ASSERT_TRUE(signIn.Start().ok());
    WebDriver browser;
    ASSERT_TRUE(browser.ready()) << "chromedriver gave no session";
    browser.Open(opened);
    EXPECT_NE(browser.Source().find("Sign in to play with your friends."), std::string::npos);
    browser.Type("#login", "carol");
    browser.Type("#password", "carol's password");
    browser.Type("#name", "Carol Jones");
    browser.Click("#register");
    // The click sets off the form, the redirect to the game's port and the exchange of the code.
    // On failure the page's source shows how far that came.
    ASSERT_TRUE(WaitForEnd(signIn, 30s)) << browser.Source();
    ASSERT_EQ(signIn.state(), OnlineSignIn::State::SignedIn) << signIn.error();
    // The browser ended on the game's own page on its loopback port.
    EXPECT_NE(browser.Source().find("You are signed in."), std::string::npos) << browser.Source();
    const auto token = signIn.token();
    ASSERT_TRUE(token);
    const auto me = ServerClient(server_->port()).Get("/me?fields=id,first_name,friends", token->token);
    EXPECT_EQ(me.status, 200) << me.body;
    EXPECT_EQ(me.json.Get("first_name").AsString(), "Carol");
}

}  // namespace
}  // namespace Kestrov::Online
