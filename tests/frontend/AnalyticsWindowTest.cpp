// The analytics of a scripted play-through in the window: every event reaches the JSON Lines file, and
// the server's store holds each of them exactly once although the server was stopped in the middle of
// the run and started again (the game kept them in its queue on disk meanwhile). Skipped without the
// window front end or Xvfb.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "BuildPaths.h"
#include "kit/JSONUtility.h"
#include "server/ServerProcess.h"
#include "server/SqlDatabase.h"

namespace {

namespace fs = std::filesystem;
using Kestrov::Server::Testing::ServerProcess;

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

TEST(AnalyticsWindowTest, EventsReachTheFileAndTheServerOnceThroughARestartOfTheServer) {
#ifndef KESTROV_PROGRAM_HAS_WINDOW
    GTEST_SKIP() << "kestrov was built without its window front end (configure with -DKESTROV_FRONTEND=ON)";
#endif
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed (bash scripts/install-deps.sh --with-test-tools)";
    const fs::path dir = fs::temp_directory_path() / ("kestrov-analyticswindow-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string database = (dir / "server.sqlite").string();
    auto server = std::make_unique<ServerProcess>(database, dir / "server.log");
    const int port = server->port();
    ASSERT_GT(port, 0) << server->startError();

    // The map, coins from the development panel, the store and back, four times over (about 8 s at
    // the window's 60 frames a second).
    std::string script = "wait 30\nclick 270 528\nwait 30\n";
    for (int i = 0; i < 4; ++i)
        script += "develop coins\nwait 30\nclick 468 918\nwait 30\nexpect-page Store\nback\nwait 60\n";
    script += "quit\n";
    std::ofstream(dir / "input.txt") << script;
    std::ostringstream command;
    command << "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" KESTROV_NTP_SERVERS=127.0.0.1:9 "
            << "KESTROV_CONTENT='" << KESTROV_CONTENT_DIR << "' SDL_AUDIODRIVER=dummy HOME='" << dir.string()
            << "' XDG_DATA_HOME='" << dir.string() << "' timeout 120 xvfb-run -a -s '-screen 0 1024x1024x24' '"
            << KESTROV_BINARY << "' play --size 540x960 --analytics-log '" << (dir / "events.jsonl").string()
            << "' --analytics-server http://127.0.0.1:" << port << " --analytics-queue '"
            << (dir / "queue.sqlite").string() << "' --input-script '" << (dir / "input.txt").string()
            << "' >'" << (dir / "output.txt").string() << "' 2>&1";
    auto run = std::async(std::launch::async, [text = command.str()] { return std::system(text.c_str()); });

    // Once the first batch has arrived the server goes away for a while, then comes back on its port.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (server->Log().find("POST /analytics/events 200") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_NE(server->Log().find("POST /analytics/events 200"), std::string::npos) << server->Log();
    const int64_t stopped = NowMs();
    EXPECT_EQ(server->Stop(), 0);
    server.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const int64_t started = NowMs();
    server = std::make_unique<ServerProcess>(database, dir / "server.log", std::vector<std::string>{}, port);
    ASSERT_EQ(server->port(), port) << server->startError();

    const int status = run.get();
    std::ifstream out(dir / "output.txt");
    const std::string output((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_EQ(server->Stop(), 0);

    // The file: every event of the run, in order.
    std::vector<std::string> ids;
    std::map<std::string, int> names;
    int raisedWhileAway = 0;
    std::ifstream lines(dir / "events.jsonl");
    for (std::string line; std::getline(lines, line);) {
        const auto event = Kestrov::Kit::JSONUtility::Deserialize(line);
        ids.push_back(event.Get("id").AsString());
        ++names[event.Get("name").AsString() + (event.Get("name").AsString() == "Show Page"
                                                    ? ":" + event.Get("segmentation").Get("Page Name").AsString()
                                                    : "")];
        const int64_t time = event.Get("time").AsInt();
        raisedWhileAway += time > stopped && time < started;
    }
    EXPECT_EQ(names["Show Page:Store"], 4) << output;
    EXPECT_EQ(names["Item Count Changed"], 4) << "the development panel's coins";
    EXPECT_GE(names["Show Page:LevelList"], 5);
    EXPECT_GT(raisedWhileAway, 0) << "some events were raised while the server was away";

    // The server: each of them once, and nothing else.
    auto opened = Kestrov::Server::OpenSqlDatabase(database);
    ASSERT_TRUE(opened.ok());
    auto session = opened.value()->Open();
    ASSERT_TRUE(session.ok());
    auto rows = session.value()->Query("SELECT id FROM analytics_events");
    ASSERT_TRUE(rows.ok()) << rows.error();
    std::map<std::string, int> stored, expected;
    for (const auto& row : rows.value()) ++stored[*row[0]];
    for (const auto& id : ids) ++expected[id];
    EXPECT_EQ(stored.size(), ids.size());
    EXPECT_EQ(stored, expected);
    fs::remove_all(dir);
}

}  // namespace
