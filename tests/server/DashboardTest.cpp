// The designers' dashboard opened in a real headless browser (Debian's chromium): a short scripted
// session of two attempts at level 1 (one won by the automatic player, one failed from the development
// panel) reaches the server's analytics, and the page's table shows them beside the difficulty a
// small `kestrov sim --json` report predicts. Skipped without chromium.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "BuildPaths.h"
#include "server/ServerProcess.h"

namespace Kestrov::Server::Testing {
namespace {

namespace fs = std::filesystem;

int RunCommand(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(DashboardTest, TheBrowserShowsEachLevelsPlayersBesideThePrediction) {
    if (::access("/usr/bin/chromium", X_OK) != 0)
        GTEST_SKIP() << "chromium is not installed (scripts/install-deps.sh --with-test-tools)";
    const fs::path dir = fs::temp_directory_path() / ("kestrov-dashboard-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string program = std::string("'") + KESTROV_BINARY + "'";
    const std::string environment = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
                                    "KESTROV_NTP_SERVERS=127.0.0.1:9 KESTROV_CONTENT='" +
                                    std::string(KESTROV_CONTENT_DIR) + "' HOME='" + dir.string() +
                                    "' XDG_DATA_HOME='" + dir.string() + "' ";
    ASSERT_EQ(RunCommand(environment + program + " sim 1 2 --runs 4 --seed 3 --threads 2 --json '" +
                         (dir / "report.json").string() + "' >'" + (dir / "sim.txt").string() + "' 2>&1"),
              0)
        << ReadAll(dir / "sim.txt");
    ServerProcess server((dir / "server.sqlite").string(), dir / "server.log",
                         {"--sim-report", (dir / "report.json").string()});
    ASSERT_GT(server.port(), 0) << server.startError();
    const std::string address = "http://127.0.0.1:" + std::to_string(server.port());

    // Two attempts at level 1 in the game, headless; their events go to the server.
    const std::vector<std::pair<std::string, std::string>> sessions{
        {"--level 1 --ai best --seed 5", "wait-until page YouWin 20000\nquit\n"},
        {"--level 1 --ai random --seed 5", "wait-until mode 1 1200\ndevelop fail\nwait-until page YouLose 600\nquit\n"},
    };
    for (const auto& [arguments, script] : sessions) {
        std::ofstream(dir / "input.txt", std::ios::trunc) << script;
        ASSERT_EQ(RunCommand(environment + program + " play --headless " + arguments + " --analytics-server " +
                             address + " --analytics-queue '" + (dir / "queue.sqlite").string() +
                             "' --input-script '" + (dir / "input.txt").string() + "' >'" +
                             (dir / "play.txt").string() + "' 2>&1"),
                  0)
            << ReadAll(dir / "play.txt");
    }

    const std::string browser = "timeout 60 chromium --headless --no-sandbox --disable-gpu --user-data-dir='" +
                                (dir / "chromium").string() + "' ";
    ASSERT_EQ(RunCommand(browser + "--dump-dom " + address + "/dashboard >'" + (dir / "dom.html").string() +
                         "' 2>'" + (dir / "chromium.txt").string() + "'"),
              0)
        << ReadAll(dir / "chromium.txt");
    const std::string dom = ReadAll(dir / "dom.html");
    // Level 1: two attempts, one passed; level 2 only predicted. Both have a predicted win rate.
    EXPECT_TRUE(std::regex_search(dom, std::regex(R"(<tr><td>1</td><td class="attempts">2</td><td class="pass">50%</td>)"
                                                  R"(<td class="moves">\d+\.\d</td><td class="predicted">\d+%)")))
        << dom;
    EXPECT_TRUE(std::regex_search(dom, std::regex(R"(<tr><td>2</td><td class="attempts">0</td><td class="pass">–</td>)"
                                                  R"(<td class="moves">–</td><td class="predicted">\d+%)")))
        << dom;
    EXPECT_NE(dom.find("predicted by report.json"), std::string::npos);
    // The chart: a players' bar and a predicted bar per level, the first at half height (50%).
    EXPECT_TRUE(std::regex_search(dom, std::regex(R"(<rect class="played" x="\d+" y="116" width="14" height="100")")))
        << dom;
    const std::regex predictedBar("<rect class=\"predicted\"");
    EXPECT_EQ(std::distance(std::sregex_iterator(dom.begin(), dom.end(), predictedBar), std::sregex_iterator()), 2);
    ASSERT_EQ(RunCommand(browser + "--window-size=760,560 --screenshot='" + (dir / "dashboard.png").string() + "' " +
                         address + "/dashboard >/dev/null 2>&1"),
              0);
    EXPECT_GT(fs::file_size(dir / "dashboard.png"), 5000u);
    if (const char* keep = std::getenv("KESTROV_SCREENSHOTS_TO"))
        fs::copy_file(dir / "dashboard.png", fs::path(keep) / "dashboard.png", fs::copy_options::overwrite_existing);
    EXPECT_EQ(server.Stop(), 0);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace Kestrov::Server::Testing
