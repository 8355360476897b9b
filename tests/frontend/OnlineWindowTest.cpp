// `kestrov play --server URL` in a window on a virtual display (headless, without the pictures'
// checks, where there is no window) against a real `kestrov serve` on a free loopback port (SQLite
// in a temporary folder). The game signs in through its own flow: it runs
// `xdg-open` on the sign-in page, which here is a stand-in that hands the address to this test, and
// the test plays the browser: it fills in the server's sign-in form and follows the redirect to the
// game's loopback port. Accounts and friendships are made through the server's routes.

#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BuildPaths.h"
#include "frontend/WindowPixels.h"
#include "kit/JSONUtility.h"
#include "server/AvatarPicture.h"
#include "server/ServerClient.h"
#include "server/ServerProcess.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Kestrov::Kit::JSONUtility;
using Kestrov::Kit::JSONValue;
using Kestrov::Server::Testing::Player;
using Kestrov::Server::Testing::ServerClient;
using Kestrov::Server::Testing::ServerProcess;
using Kestrov::Testing::Bitmap;
using Kestrov::Testing::Near;

[[maybe_unused]] bool HaveXvfbForOnline() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

// The browser: every address the game opens (one line each in `opened`) is the sign-in page; it is
// loaded, its form submitted as `player` and the redirect followed to the game's port.
class ScriptedBrowser {
public:
    ScriptedBrowser(fs::path opened, int serverPort) : opened_(std::move(opened)), port_(serverPort) {
        thread_ = std::thread([this] { Run(); });
    }
    ~ScriptedBrowser() {
        stop_ = true;
        thread_.join();
    }
    void SignInAs(const Player& player) {
        std::lock_guard lock(mutex_);
        player_ = player;
    }
    // The statuses of the game's redirect page, one per sign-in.
    std::vector<int> redirects() {
        std::lock_guard lock(mutex_);
        return redirects_;
    }

private:
    void Run() {
        size_t seen = 0;
        while (!stop_) {
            std::ifstream in(opened_);
            std::vector<std::string> lines;
            for (std::string line; std::getline(in, line);)
                if (!line.empty()) lines.push_back(line);
            for (; seen < lines.size(); ++seen) Browse(lines[seen]);
            std::this_thread::sleep_for(20ms);
        }
    }
    void Browse(const std::string& url) {
        Player player;
        {
            std::lock_guard lock(mutex_);
            player = player_;
        }
        ServerClient client(port_);
        const std::string prefix = "http://127.0.0.1:" + std::to_string(port_);
        if (url.rfind(prefix + "/signin?", 0) != 0) return Record(-2);
        const std::string path = url.substr(prefix.size());
        if (client.Get(path).status != 200) return Record(-3);
        httplib::Params form;
        httplib::detail::parse_query_text(url.substr(url.find('?') + 1), form);
        form.emplace("login", player.login);
        form.emplace("password", player.password);
        form.emplace("action", "signin");
        const auto answer = client.PostForm("/signin", form);
        if (answer.location.rfind("http://127.0.0.1:", 0) != 0) return Record(-4);
        const auto slash = answer.location.find('/', 17);
        httplib::Client game(answer.location.substr(0, slash));
        game.set_read_timeout(10);
        const auto redirected = game.Get(answer.location.substr(slash).c_str());
        Record(redirected ? redirected->status : -1);
    }
    void Record(int status) {
        std::lock_guard lock(mutex_);
        redirects_.push_back(status);
    }

    fs::path opened_;
    int port_;
    std::mutex mutex_;
    Player player_;
    std::vector<int> redirects_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class OnlineWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a window (a build without the front end, or no Xvfb) the same scripts run headless
        // and only the pictures are not checked.
#ifdef KESTROV_PROGRAM_HAS_WINDOW
        windowed = HaveXvfbForOnline();
#endif
        dir = fs::temp_directory_path() / ("kestrov-online-window-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "bin");
        content = fs::path(KESTROV_FIXTURES_DIR).parent_path().parent_path() / "content";
        // The stand-in for the desktop's xdg-open: it hands the address to the browser above.
        const fs::path opener = dir / "bin" / "xdg-open";
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << (dir / "opened.txt").string() << "'\n";
        fs::permissions(opener, fs::perms::owner_all);
        server = std::make_unique<ServerProcess>((dir / "server.sqlite").string(), dir / "server.log");
        ASSERT_NE(server->port(), 0) << server->startError();
        address = "http://127.0.0.1:" + std::to_string(server->port());
        browser = std::make_unique<ScriptedBrowser>(dir / "opened.txt", server->port());
    }
    void TearDown() override {
        browser.reset();
        server.reset();
        // KESTROV_KEEP_SCREENSHOTS=DIR keeps the screenshots (for looking at them).
        if (const char* keep = std::getenv("KESTROV_KEEP_SCREENSHOTS"); keep && *keep && !dir.empty())
            for (const auto& entry : fs::directory_iterator(dir))
                if (entry.path().extension() == ".bmp")
                    fs::copy_file(entry.path(), fs::path(keep) / entry.path().filename(),
                                  fs::copy_options::overwrite_existing);
        if (!dir.empty()) fs::remove_all(dir);
    }

    int Play(const std::string& script, const std::string& extraArguments = "") {
        std::ofstream(dir / "input.txt") << script;
        std::ostringstream command;
        command << "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
                << "PATH='" << (dir / "bin").string() << "':\"$PATH\" "
                << "KESTROV_NTP_SERVERS=127.0.0.1:9 "
                << "KESTROV_CONTENT='" << content.string() << "' SDL_AUDIODRIVER=dummy HOME='" << dir.string()
                << "' XDG_DATA_HOME='" << dir.string() << "' XDG_CACHE_HOME='" << (dir / "cache").string() << "' "
                << "timeout 120 " << (windowed ? "xvfb-run -a -s '-screen 0 1024x1024x24' " : "") << "'"
                << KESTROV_BINARY << "' play --size 540x960 " << (windowed ? "" : "--headless ") << "--server "
                << address << " " << extraArguments << " --input-script '"
                << (dir / "input.txt").string() << "' --screenshots '" << dir.string() << "' >'"
                << (dir / "output.txt").string() << "' 2>&1";
        for (int attempt = 0;; ++attempt) {
            const int status = std::system(command.str().c_str());
            const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            if ((code >= 0 && code <= 2) || attempt == 1) return code;
        }
    }
    std::string Output() const {
        std::ifstream in(dir / "output.txt");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // The value of the `index`th `report NAME` line, -1 the last ("" when there is none).
    std::string Reported(const std::string& name, int index = -1) const {
        std::istringstream lines(Output());
        std::vector<std::string> values;
        for (std::string line; std::getline(lines, line);)
            if (line.rfind(name + " ", 0) == 0) values.push_back(line.substr(name.size() + 1));
        if (values.empty()) return "";
        if (index < 0) return values.back();
        return index < static_cast<int>(values.size()) ? values[static_cast<size_t>(index)] : "";
    }
    // The cloud copy the server keeps for `player`.
    JSONValue Cloud(const Player& player) {
        const auto loaded = ServerClient(server->port()).Event(player, "LoadUser");
        EXPECT_EQ(loaded.status, 200) << loaded.body;
        return loaded.json.Get("scriptData").Get("profile");
    }

    bool windowed = false;
    fs::path dir, content;
    std::unique_ptr<ServerProcess> server;
    std::string address;
    std::unique_ptr<ScriptedBrowser> browser;
};

// The launch menu's sign-in button, and the question dialog's answers. Waits for the server count
// frames generously (60,000): a headless run's frames are not paced, and the server's password
// hashing is slow under the sanitizers; the run's own timeout still bounds a failure.
constexpr const char* kSignIn = "click 270 609\n";
constexpr const char* kAnswer0 = "click 162 528\n";
constexpr const char* kAnswer1 = "click 378 528\n";

TEST_F(OnlineWindowTest, AFriendsScoreAndPictureShowOnTheLeaderboardOfLevelOne) {
    ServerClient client(server->port());
    const Player alice = client.Connect("alice", "register", "Alice");
    const Player bob = client.Connect("bob", "register", "Bob");
    client.MakeFriends(alice, bob);
    ASSERT_EQ(client.SaveUser(bob, R"({"name":"Bob","score":{"1":9876}})").status, 200);
    browser->SignInAs(alice);

    // Offline first: the generated players and the invitation, whose question signs in.
    ASSERT_EQ(Play("wait-until page LevelSelectedPopup 600\nwait-until online-mode Offline 60000\nwait 40\nreport online-mode\nreport leaderboard\n"
                   "screenshot offline.bmp\nclick 135 774\nwait-until question-open 1 60000\nwait 20\n"
                   "report question\n" +
                       std::string(kAnswer0) +
                       "wait-until online-mode Online 60000\nwait-until online-friends 1 60000\nwait 10\n"
                       "wait-until avatar-orders 0 60000\nwait 40\nreport online\nreport leaderboard\n"
                       "report leaderboard-avatar-0\nscreenshot online.bmp\nback\nwait 40\nclick 270 528\nwait 60\n"
                       "expect-page LevelList\n"
                       "report map-level-2\nscreenshot map.bmp\nquit\n",
                   "--level 1 --seed 7"),
              0)
        << Output();
    EXPECT_EQ(Reported("online-mode"), "Offline") << Output();
    const std::string offline = Reported("leaderboard", 0);
    EXPECT_EQ(offline.rfind("invite crown1:", 0), 0u) << offline;
    EXPECT_EQ(offline.find("Bob"), std::string::npos) << offline;
    EXPECT_EQ(Reported("question"), "Offline | Sign in to keep your progress online. | Sign in | Not now");
    EXPECT_EQ(browser->redirects(), std::vector<int>{200});
    EXPECT_EQ(Reported("online"), "Online players 5 id " + alice.id) << Output();
    // Bob's 9876 is above every generated player's score on level 1.
    const std::string online = Reported("leaderboard");
    EXPECT_EQ(online.rfind("invite crown1:Bob:9876 crown2:", 0), 0u) << online;

    // The invitation that signed Alice in went to her friend once she was online.
    const auto invitations = client.Get("/apprequests", bob.accessToken);
    ASSERT_EQ(invitations.status, 200) << invitations.body;
    EXPECT_NE(invitations.body.find("Come and play with me!"), std::string::npos) << invitations.body;

    // Bob's picture from the server's picture route, kept on disk and drawn in the first row.
    std::istringstream avatar(Reported("leaderboard-avatar-0"));
    int x = 0, y = 0;
    std::string image;
    avatar >> x >> y >> image;
    EXPECT_EQ(image, "file:" + (dir / "cache" / "kestrov" / "avatars" / (bob.id + ".bmp")).string());
    EXPECT_TRUE(fs::exists(dir / "cache" / "kestrov" / "avatars" / (bob.id + ".bmp")));
    if (!windowed) return;
    const std::string expected = Kestrov::Server::AvatarPicture::Bmp(bob.id, 128);
    // The picture's background (bottom-up rows: the top-left pixel is the last row's first).
    const size_t corner = 54 + static_cast<size_t>(127) * 128 * 3;
    const uint32_t background = static_cast<uint8_t>(expected[corner + 2]) << 16 |
                                static_cast<uint8_t>(expected[corner + 1]) << 8 |
                                static_cast<uint8_t>(expected[corner]);
    const Bitmap shot = Bitmap::Read(dir / "online.bmp");
    ASSERT_EQ(shot.width, 540) << Output();
    EXPECT_TRUE(Near(shot, x - 20, y - 20, background, 24)) << "Bob's picture's background";
    EXPECT_TRUE(Near(shot, x, y - 7, 0xF5F5F5, 24)) << "the head of Bob's picture";
    // On the map, Bob's picture stands over level 2, the level he has reached.
    std::istringstream two(Reported("map-level-2"));
    int mapX = 0, mapY = 0;
    two >> mapX >> mapY;
    const Bitmap map = Bitmap::Read(dir / "map.bmp");
    ASSERT_EQ(map.width, 540) << Output();
    EXPECT_TRUE(Near(map, mapX - 34 - 11, mapY - 59 - 11, background, 24)) << "Bob's picture over level 2";
    const Bitmap before = Bitmap::Read(dir / "offline.bmp");
    ASSERT_EQ(before.width, 540);
    EXPECT_FALSE(Near(before, x - 20, y - 20, background, 8)) << "no picture of Bob before signing in";
}

TEST_F(OnlineWindowTest, TheConflictQuestionKeepsTheCloudCopyOrTheDevicesOne) {
    ServerClient client(server->port());
    const Player alice = client.Connect("alice", "register", "Alice");
    ASSERT_EQ(client.SaveUser(alice, R"({"name":"Alice","inventory":{"0":777},"score":{"1":1500}})").status, 200);
    browser->SignInAs(alice);
    // The device's game has 100 coins more than a new one: it differs from the cloud's.
    const std::string start = "wait-until page LaunchMenu 300\nwait-until online-mode Offline 60000\nwait 10\ndevelop coins\nreport item-coin\n" +
                              std::string(kSignIn) + "wait-until question-open 1 60000\nwait 20\nreport question\n";
    ASSERT_EQ(Play(start + "screenshot conflict.bmp\n" + kAnswer0 +
                   "wait-until online-mode Online 60000\nwait 10\nreport item-coin\nquit\n"),
              0)
        << Output();
    const std::string device = Reported("item-coin", 0);
    const std::string question = Reported("question");
    EXPECT_EQ(question.rfind("Two saved games | The game on this device and the one online differ.", 0), 0u)
        << question;
    EXPECT_NE(question.find("ONLINE ("), std::string::npos) << question;
    EXPECT_NE(question.find("THIS DEVICE (-)"), std::string::npos) << question;
    EXPECT_NE(question.find("\\ncoins 777 spins 0 lives 5\\nTHIS DEVICE (-)\\nLevel 1\\ncoins " + device), std::string::npos)
        << question;
    EXPECT_NE(question.find("Level 2"), std::string::npos) << "the cloud copy has level 1 won: " << question;
    EXPECT_NE(question.find("| Online | This device | Cancel"), std::string::npos) << question;
    EXPECT_EQ(Reported("item-coin"), "777") << "the cloud copy kept: " << Output();

    // The device's copy this time: it stays, and the cloud gets it.
    ASSERT_EQ(Play(start + kAnswer1 + "wait-until online-mode Online 60000\nwait 10\nreport item-coin\nquit\n"), 0)
        << Output();
    EXPECT_EQ(Reported("item-coin"), device);
    EXPECT_EQ(Cloud(alice).Get("inventory").Get("0").AsInt(), std::stoi(device));

    // Cancel: the game stays offline with the device's profile, the cloud copy as it was.
    ASSERT_EQ(Play(start + "click 270 624\nwait-until online-mode Offline 60000\nwait 10\nreport item-coin\nquit\n"),
              0)
        << Output();
    EXPECT_EQ(Reported("item-coin"), device);
    EXPECT_EQ(browser->redirects(), (std::vector<int>{200, 200, 200}));
}

TEST_F(OnlineWindowTest, TheProfileSavedToTheCloudLoadsOnAFreshDevice) {
    ServerClient client(server->port());
    const Player alice = client.Connect("alice", "register", "Alice");
    browser->SignInAs(alice);
    // A device game with 300 coins more: no cloud copy yet, so it is kept and uploaded.
    ASSERT_EQ(Play("wait-until page LaunchMenu 300\nwait-until online-mode Offline 60000\nwait 10\ndevelop coins\ndevelop coins\ndevelop coins\n" +
                   std::string(kSignIn) +
                   "wait-until online-mode Online 60000\nwait 10\nreport item-coin\nreport question\nquit\n"),
              0)
        << Output();
    const std::string coins = Reported("item-coin", 0);
    EXPECT_EQ(Reported("question"), "none") << "no question without a cloud copy";
    EXPECT_EQ(Cloud(alice).Get("inventory").Get("0").AsInt(), std::stoi(coins));

    // A fresh device (a scripted run keeps its settings in memory): signing in brings the cloud copy
    // without a question, the new profile being empty.
    ASSERT_EQ(Play("wait-until page LaunchMenu 300\nwait-until online-mode Offline 60000\nwait 10\nreport item-coin\n" + std::string(kSignIn) +
                   "wait-until online-mode Online 60000\nwait 10\nreport question\nscreenshot signedin.bmp\n"
                   "report item-coin\n" +
                       std::string(kSignIn) + "wait-until online-mode Offline 600\nwait 10\nreport item-coin\nquit\n"),
              0)
        << Output();
    EXPECT_EQ(Reported("question"), "none");
    EXPECT_EQ(Reported("item-coin", 1), coins) << Output();
    // Signing out (the same place as the sign-in button) leaves a new profile on the device.
    EXPECT_EQ(Reported("item-coin", 2), Reported("item-coin", 0)) << Output();
    if (!windowed) return;
    const Bitmap shot = Bitmap::Read(dir / "signedin.bmp");
    ASSERT_EQ(shot.width, 540) << Output();
    EXPECT_TRUE(Near(shot, 200, 609, 0x5E35B1, 30)) << "the sign-out button in place of the sign-in one";
}

TEST_F(OnlineWindowTest, TheWinPagesShareAsksToSignInAndPostsTheScore) {
    ServerClient client(server->port());
    const Player alice = client.Connect("alice", "register", "Alice");
    browser->SignInAs(alice);
    // Level 1 (its tutorial opens the field without the booster menu) won with the development
    // command, then Share on the win page, signed in from its question.
    ASSERT_EQ(Play("wait-until page LevelSelectedPopup 600\nwait-until online-mode Offline 60000\nwait 30\n"
                   "click 270 612\nwait-until page Field 600\n"
                   "wait 200\ndevelop complete\nwait-until page FirstPass 600\nwait 30\nclick 270 576\nwait 30\n"
                   "expect-page YouWin\nreport score\nscreenshot win.bmp\nclick 270 816\n"
                   "wait-until question-open 1 60000\nwait 20\nreport question\n" +
                       std::string(kAnswer0) + "wait-until online-mode Online 60000\nwait-until share sent 6000\nquit\n",
                   "--level 1 --seed 7"),
              0)
        << Output();
    EXPECT_EQ(Reported("question"), "Offline | Sign in to keep your progress online. | Sign in | Not now");
    const std::string score = Reported("score");
    ASSERT_FALSE(score.empty()) << Output();
    // The game has its answer ("share" is "sent"); the feed is read once more in case it is slow.
    Kestrov::Server::Testing::Answer feed;
    for (int attempt = 0; attempt < 100; ++attempt) {
        feed = client.Get("/feed", alice.accessToken);
        if (feed.body.find("on level 1!") != std::string::npos) break;
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_NE(feed.body.find("I scored " + score + " on level 1!"), std::string::npos) << feed.body;
}

TEST_F(OnlineWindowTest, WithTheServerDownTheGamePlaysOfflineAndSaysSoOnce) {
    server->Stop();
    ASSERT_EQ(Play("wait-until page LaunchMenu 300\nwait-until online-mode Offline 60000\nwait 10\n" + std::string(kSignIn) +
                   "wait-until question-open 1 60000\nwait 20\nreport question\nreport online-mode\n"
                   "screenshot down.bmp\nclick 270 528\nwait 30\n" +
                   kSignIn +
                   "wait-until online-mode Processing 60000\nwait-until online-mode Offline 60000\nwait 30\n"
                   "report question\nreport page\nquit\n"),
              0)
        << Output();
    EXPECT_NE(Reported("question", 0).find("does not answer.\\nThe game plays on offline."), std::string::npos)
        << Output();
    EXPECT_EQ(Reported("online-mode"), "Offline");
    EXPECT_EQ(Reported("question", 1), "none") << "told once a run";
    EXPECT_EQ(Reported("page"), "LaunchMenu") << "the game goes on";
    EXPECT_FALSE(fs::exists(dir / "opened.txt")) << "no browser opened on a server that does not answer";
}

}  // namespace
