// A rewarded ad in the window: the store's "watch an ad" item pays only for a clip watched to its end.
// A real `kestrov serve` on a free loopback port serves the house ads and confirms the view; the game
// runs on a virtual display (xvfb-run) on the real clock, since the server times the view on its own.
// Skipped without the window front end or Xvfb.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "frontend/WindowBitmap.h"
#include "server/ServerProcess.h"

namespace {

namespace fs = std::filesystem;
using Kestrov::Testing::Bitmap;
using Kestrov::Testing::CountNear;
using Kestrov::Testing::Near;

// Every line of `output` that starts with "NAME ", without the name.
std::vector<std::string> AdReports(const std::string& output, const std::string& name) {
    std::vector<std::string> values;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(name + " ", 0) == 0) values.push_back(line.substr(name.size() + 1));
    return values;
}

TEST(AdWindowTest, TheWatchAnAdItemIsGrantedAfterTheClipEndsAndNotWhenClosedEarly) {
#ifndef KESTROV_PROGRAM_HAS_WINDOW
    GTEST_SKIP() << "kestrov was built without its window front end (configure with -DKESTROV_FRONTEND=ON)";
#endif
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed (bash scripts/install-deps.sh --with-test-tools)";
    const fs::path dir = fs::temp_directory_path() / ("kestrov-adwindow-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "secret") << "a-secret-made-for-this-test-only\n";
    Kestrov::Server::Testing::ServerProcess server((dir / "server.sqlite").string(), dir / "server.log",
                                                   {"--ad-secret-file", (dir / "secret").string()});
    ASSERT_GT(server.port(), 0) << server.startError();

    // To the store, down to the ad-paid items, on the real clock; then one ad closed as soon as its
    // close button shows, and one watched to its end.
    const std::string script =
        "wait 30\nclick 270 528\nwait 40\nexpect-page LevelList\n"
        "click 468 918\nwait 40\nexpect-page Store\n"
        "move 270 500\nwheel -10\nwait 60\n"
        "clock real\n"
        "wait-until ads-ready 3 600\n"
        "report store-buy-coinsad\nreport item-coin\n"
        "click 447 838\nwait-until page Ad 120\n"
        "report ad-state\nscreenshot playing.bmp\n"
        "wait-until ad-state closable 600\nreport ad-state\n"
        "click 498 36\nwait 5\nexpect-page Store\nreport item-coin\n"
        // The back key while it plays leaves the page too: the view ends unfinished.
        "wait-until ads-ready 3 600\n"
        "click 447 838\nwait-until page Ad 120\nback\nwait 5\nexpect-page Store\nreport ad-state\n"
        "report item-coin\n"
        "wait-until ads-ready 3 600\n"
        "click 447 838\nwait-until page Ad 120\n"
        "wait-until ad-state rewarded 600\nscreenshot rewarded.bmp\n"
        "click 498 36\nwait 5\nexpect-page Store\nreport item-coin\nquit\n";
    std::ofstream(dir / "input.txt") << script;
    std::ostringstream command;
    command << "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" KESTROV_NTP_SERVERS=127.0.0.1:9 "
            << "KESTROV_CONTENT='" << KESTROV_CONTENT_DIR << "' SDL_AUDIODRIVER=dummy HOME='" << dir.string()
            << "' XDG_DATA_HOME='" << dir.string() << "' timeout 120 xvfb-run -a -s '-screen 0 1024x1024x24' '"
            << KESTROV_BINARY << "' play --size 540x960 --ad-server http://127.0.0.1:" << server.port()
            << " --input-script '" << (dir / "input.txt").string() << "' --screenshots '" << dir.string()
            << "' >'" << (dir / "output.txt").string() << "' 2>&1";
    const int status = std::system(command.str().c_str());
    std::ifstream in(dir / "output.txt");
    const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;

    EXPECT_EQ(AdReports(output, "store-buy-coinsad"), std::vector<std::string>{"447 838 1"})
        << "the ad-paid item is pressable once an ad is ready";
    EXPECT_EQ(AdReports(output, "ad-state"), (std::vector<std::string>{"playing", "closable", "none"}));
    const auto coins = AdReports(output, "item-coin");
    ASSERT_EQ(coins.size(), 4u) << output;
    EXPECT_EQ(coins[1], coins[0]) << "closed early: nothing granted";
    EXPECT_EQ(coins[2], coins[0]) << "left with the back key: nothing granted";
    EXPECT_EQ(std::stoi(coins[3]), std::stoi(coins[0]) + 25) << "watched to the end: the item's 25 coins";

    // The server granted one reward.
    const std::string log = server.Log();
    size_t rewards = 0;
    for (size_t at = log.find("POST /ads/reward 200"); at != std::string::npos;
         at = log.find("POST /ads/reward 200", at + 1))
        ++rewards;
    EXPECT_EQ(rewards, 1u) << log;

    // While playing: the countdown instead of the close button, no reward caption; at the end the
    // white close button and the green "Reward earned!" caption.
    const Bitmap playing = Bitmap::Read(dir / "playing.bmp"), rewarded = Bitmap::Read(dir / "rewarded.bmp");
    ASSERT_EQ(playing.width, 540) << output;
    ASSERT_EQ(rewarded.width, 540) << output;
    EXPECT_FALSE(Near(playing, 480, 36, 0xFFFFFF, 30)) << "no close button while the clip plays";
    EXPECT_TRUE(Near(rewarded, 480, 36, 0xFFFFFF, 30)) << "the close button";
    EXPECT_LT(CountNear(playing, 690, 110, 430, 0x43A047), 40) << "no reward caption while playing";
    EXPECT_GT(CountNear(rewarded, 690, 110, 430, 0x43A047), 200) << "the reward caption";
    if (const char* keep = std::getenv("KESTROV_SCREENSHOTS_TO"))
        fs::copy_file(dir / "rewarded.bmp", fs::path(keep) / "ad.bmp", fs::copy_options::overwrite_existing);
    EXPECT_EQ(server.Stop(), 0);
    fs::remove_all(dir);
}

}  // namespace
