// Play-throughs of `kestrov play --headless` driven by input scripts, each on its own copy of the
// shipped content (a level edited where the play-through needs it): running out of moves and the
// extra-moves offer, automatic players, resuming an interrupted level (and a damaged record), a
// level whose rule the game cannot play, and hurrying the end of a won level.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CommandRun.h"
#include "BuildPaths.h"
#include "engine/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;

using Outcome = Kestrov::Testing::CommandRun;

// Every value of `NAME VALUE` lines in the output, in order.
std::vector<std::string> ReportedAll(const std::string& output, const std::string& name) {
    std::vector<std::string> values;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind(name + " ", 0) == 0) values.push_back(line.substr(name.size() + 1));
    return values;
}

// The pages in the order the run printed them.
std::vector<std::string> Pages(const std::string& output) {
    std::vector<std::string> pages;
    for (const std::string& page : ReportedAll(output, "page"))
        if (page.find(' ') == std::string::npos && (pages.empty() || pages.back() != page))
            pages.push_back(page);
    return pages;
}

bool Contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Game seconds of a `report clock` value ("game S wall W frame F").
double GameSeconds(const std::string& clock) {
    std::istringstream in(clock);
    std::string word;
    double seconds = -1;
    in >> word >> seconds;
    return seconds;
}

class PlayFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              ("kestrov-flow-" + std::to_string(::getpid()) + "-" + std::string(info->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        content = dir / "content";
        fs::copy(fs::path(KESTROV_FIXTURES_DIR).parent_path().parent_path() / "content", content,
                 fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Replaces `from` by `to` in the opening tag of a level document of the copy.
    void EditLevel(const std::string& file, const std::string& from, const std::string& to) {
        const fs::path path = content / "levels" / file;
        std::ifstream in(path);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t tagEnd = text.find('>');
        const size_t at = text.find(from);
        ASSERT_TRUE(at != std::string::npos && at < tagEnd) << from << " in " << path;
        text.replace(at, from.size(), to);
        std::ofstream(path) << text;
    }

    Outcome Play(const std::string& arguments, const std::string& script) {
        const fs::path file = dir / "input.txt";
        std::ofstream(file) << script;
        // Trusted time is asked of a loopback port where nothing answers, never of the network.
        const std::string command =
            "env -u DISPLAY -u WAYLAND_DISPLAY KESTROV_NTP_SERVERS=127.0.0.1:9 KESTROV_CONTENT='" +
            content.string() + "' HOME='" + dir.string() + "' XDG_DATA_HOME='" + dir.string() +
            "' timeout 120 '" + KESTROV_BINARY + "' play --headless " + arguments + " --input-script '" +
            file.string() + "' 2>&1";
        return Kestrov::Testing::RunCommandLine(command);
    }

    fs::path dir;
    fs::path content;
};

// 540 x 960 pixels show 9 x 16 interface units, 60 pixels a unit, the centre at (270, 480).
constexpr const char* kContinue = "162 528";  // The question's first answer.
constexpr const char* kGiveUp = "378 528";    // Its second.
constexpr const char* kOffer = "No more moves | Buy 5 more moves for 10 coins? | Continue | Give up";

TEST_F(PlayFlowTest, OutOfMovesTheOfferIsRefusedThenBought) {
    // Two moves, far too few for level 1's goal: the random player spends them and the offer opens.
    EditLevel("001.xml", "moves=\"20\"", "moves=\"2\"");
    const Outcome run =
        Play("--level 1 --ai random --offers ask --seed 5",
             std::string("wait 3\nreport lives\nreport coins\n"
                         "wait-until mode 7 3000\nwait 30\nreport question\nreport moves\n"
                         "click ") +
                 kGiveUp +
                 "\nwait-until page YouLose 600\nwait 20\nreport lives\nreport question\n"
                 // Retry: the level's popup, its Play; the player passes the booster menu.
                 "click 270 564\nwait-until page LevelSelectedPopup 120\nwait 20\nclick 270 612\n"
                 "wait-until mode 7 3000\nwait 30\nreport question\nreport moves\nclick " +
                 kContinue +
                 "\nwait 2\nreport moves\nreport coins\nwait 30\nreport question\nreport page\n"
                 // Play goes on: the player makes a move of the five bought.
                 "wait-until moves 4 600\nreport page\nquit\n");
    ASSERT_EQ(run.code, 0) << run.output;
    const auto lives = ReportedAll(run.output, "lives");
    const auto coins = ReportedAll(run.output, "coins");
    const auto question = ReportedAll(run.output, "question");
    const auto moves = ReportedAll(run.output, "moves");
    ASSERT_EQ(lives.size(), 2u) << run.output;
    EXPECT_EQ(std::atoi(lives[1].c_str()), std::atoi(lives[0].c_str()) - 1)
        << "the refused offer burnt a life";
    ASSERT_EQ(question.size(), 4u) << run.output;
    EXPECT_EQ(question[0], kOffer);
    EXPECT_EQ(question[1], "none") << "the dialog closed with the lose page";
    EXPECT_EQ(question[2], kOffer) << "the second try is offered the same";
    EXPECT_EQ(question[3], "none");
    ASSERT_EQ(moves.size(), 3u) << run.output;
    EXPECT_EQ(moves[0], "0");
    EXPECT_EQ(moves[1], "0");
    EXPECT_EQ(moves[2], "5") << "bought five moves";
    ASSERT_EQ(coins.size(), 2u) << run.output;
    EXPECT_EQ(std::atoi(coins[1].c_str()), std::atoi(coins[0].c_str()) - 10) << "for ten coins";
    const auto pages = Pages(run.output);
    EXPECT_TRUE(Contains(pages, "YouLose")) << run.output;
    EXPECT_EQ(pages.back(), "Field") << run.output;
    EXPECT_EQ(run.output.find("No interface action"), std::string::npos) << run.output;
}

TEST_F(PlayFlowTest, WithTooFewCoinsTheStoreOpensAndTheOfferIsAskedAgain) {
    EditLevel("001.xml", "moves=\"20\"", "moves=\"1\"");
    // A new player with five coins: the offer's price is ten.
    const fs::path inventory = content / "profile" / "FirstStartInventory.xml";
    std::ifstream in(inventory);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const size_t at = text.find("type=\"coin\" count=\"200\"");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 23, "type=\"coin\" count=\"5\"");
    std::ofstream(inventory) << text;

    const Outcome run = Play("--level 1 --ai best --offers ask --seed 3",
                             std::string("wait-until mode 7 3000\nwait 30\nclick ") + kContinue +
                                 "\nwait-until page Store 300\nwait 30\nreport coins\n"
                                 "click 486 90\n"  // The store's close button.
                                 "wait-until page Field 300\nwait 30\nreport question\nreport moves\nclick " +
                                 kGiveUp + "\nwait-until page YouLose 600\nreport coins\nquit\n");
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(ReportedAll(run.output, "coins"), (std::vector<std::string>{"5", "5"})) << run.output;
    EXPECT_EQ(ReportedAll(run.output, "question"), (std::vector<std::string>{kOffer})) << run.output;
    EXPECT_EQ(ReportedAll(run.output, "moves"), (std::vector<std::string>{"0"})) << "nothing was bought";
}

TEST_F(PlayFlowTest, AutomaticPlayersPlayByThemselves) {
    // The best player wins level 1 without any input (its win page, then the first win's popup).
    const Outcome best = Play(
        "--level 1 --ai best --seed 5",
        "wait-until page YouWin 6000\nreport score\nwait-until page FirstPass 120\nwait 30\nclick 270 576\n"
        "wait 30\nreport page\nquit\n");
    ASSERT_EQ(best.code, 0) << best.output;
    EXPECT_GT(std::atoi(ReportedAll(best.output, "score").at(0).c_str()), 0);
    EXPECT_EQ(ReportedAll(best.output, "page").back(), "YouWin")
        << "the popup's button leads back to the win page";
    EXPECT_NE(best.output.find("page TargetIsReached"), std::string::npos) << best.output;
    EXPECT_EQ(best.output.find("AI player is not implemented"), std::string::npos) << best.output;

    // The random player makes moves: the count goes down without a script touching the field.
    const Outcome random =
        Play("--level 1 --ai random --seed 5",
             "wait-until mode 1 600\nreport moves\nwait-until moves 17 1200\nreport moves\nquit\n");
    ASSERT_EQ(random.code, 0) << random.output;
    EXPECT_EQ(ReportedAll(random.output, "moves"), (std::vector<std::string>{"20", "17"}));
}

// Plays level 1 with the best player until three moves are spent and the player may move again,
// then stops as closing the window does; the moves, score and board at that moment.
constexpr const char* kInterrupted =
    "wait-until moves 17 3000\nwait-until mode 1 600\nreport moves\nreport score\nreport board\nquit\n";
constexpr const char* kRestart = "wait 60\nreport page\nreport moves\nreport score\nreport board\nquit\n";

TEST_F(PlayFlowTest, AnInterruptedLevelIsResumedAtTheNextStart) {
    const std::string settings = " --settings '" + (dir / "settings.sqlite").string() + "'";
    const Outcome first = Play("--level 1 --ai best --seed 5" + settings, kInterrupted);
    ASSERT_EQ(first.code, 0) << first.output;
    // Another seed, no level asked for: what comes back is the stored attempt, not a new board.
    const Outcome second = Play("--seed 11" + settings, kRestart);
    ASSERT_EQ(second.code, 0) << second.output;
    EXPECT_EQ(ReportedAll(second.output, "page").back(), "Field") << second.output;
    EXPECT_FALSE(Contains(Pages(second.output), "LaunchMenu")) << second.output;
    for (const char* name : {"moves", "score", "board"}) {
        ASSERT_EQ(ReportedAll(first.output, name).size(), 1u) << first.output;
        EXPECT_EQ(ReportedAll(second.output, name), ReportedAll(first.output, name)) << name;
    }
    EXPECT_EQ(ReportedAll(second.output, "moves").at(0), "17");
}

TEST_F(PlayFlowTest, ADamagedRecordGivesAFreshStartAndIsKeptApart) {
    const fs::path file = dir / "settings.sqlite";
    const std::string settings = " --settings '" + file.string() + "'";
    ASSERT_EQ(Play("--level 1 --ai best --seed 5" + settings, kInterrupted).code, 0);
    std::string damaged;
    {
        auto backend = Kestrov::Engine::SqlitePreferenceBackend::Open(file);
        ASSERT_TRUE(backend) << backend.error();
        auto store = Kestrov::Engine::PreferenceStore::Open(std::move(backend).value());
        ASSERT_TRUE(store) << store.error();
        damaged = store.value()->GetString("lastSession");
        const size_t at = damaged.find("moves_count=\"17\"");
        ASSERT_NE(at, std::string::npos) << damaged;
        damaged.replace(at, 16, "moves_count=\"99\"");
        store.value()->SetString("lastSession", damaged);
        ASSERT_TRUE(store.value()->Flush());
    }
    const Outcome second = Play("--seed 11" + settings, kRestart);
    ASSERT_EQ(second.code, 0) << second.output;
    EXPECT_EQ(ReportedAll(second.output, "page").back(), "LaunchMenu") << second.output;
    EXPECT_EQ(ReportedAll(second.output, "moves").at(0), "none") << "no attempt was started";
    EXPECT_NE(second.output.find("warning: The saved session does not match its checksum"), std::string::npos)
        << second.output;
    auto backend = Kestrov::Engine::SqlitePreferenceBackend::Open(file);
    ASSERT_TRUE(backend);
    auto store = Kestrov::Engine::PreferenceStore::Open(std::move(backend).value());
    ASSERT_TRUE(store);
    EXPECT_EQ(store.value()->GetString("lastSession.rejected"), damaged);
}

TEST_F(PlayFlowTest, ALevelWhoseRuleCannotBePlayedSaysSoAndShowsTheLevelList) {
    EditLevel("002.xml", "type=\"MatchThreeSwapRule\"", "type=\"MatchSpiralRule\"");
    const Outcome run =
        Play("--level 2 --seed 5",
             "wait-until page LevelSelectedPopup 120\nwait 30\nclick 270 612\nwait 30\n"
             "report question\nreport page\nclick 270 528\nwait 40\nreport page\nreport question\n"
             "quit\n");
    ASSERT_EQ(run.code, 0) << run.output;
    const auto question = ReportedAll(run.output, "question");
    ASSERT_EQ(question.size(), 2u) << run.output;
    EXPECT_NE(question[0].find("Not playable yet | Level 2 is played by the rule\\n\"MatchSpiralRule\""),
              std::string::npos)
        << run.output;
    EXPECT_NE(question[0].find("| OK"), std::string::npos) << run.output;
    EXPECT_EQ(question[1], "none");
    EXPECT_EQ(ReportedAll(run.output, "page").back(), "LevelList");
    EXPECT_FALSE(Contains(Pages(run.output), "Field")) << "no empty field page" << run.output;
    EXPECT_FALSE(Contains(Pages(run.output), "BoostersMenu")) << run.output;

    // The automatic player is not started on it either.
    const Outcome automatic = Play("--level 2 --ai best --seed 5", "wait 30\nreport question\nquit\n");
    ASSERT_EQ(automatic.code, 0) << automatic.output;
    EXPECT_NE(ReportedAll(automatic.output, "question").at(0).find("MatchSpiralRule"), std::string::npos)
        << automatic.output;
}

TEST_F(PlayFlowTest, ATapHurriesTheCompletionBonusToTheSameScore) {
    const std::string arguments = "--level 1 --ai best --seed 5";
    const Outcome untouched =
        Play(arguments,
             "wait-until mode 8 6000\nreport clock\nwait-until page YouWin 3000\nreport clock\n"
             "report score\nquit\n");
    ASSERT_EQ(untouched.code, 0) << untouched.output;
    const auto clocks = ReportedAll(untouched.output, "clock");
    ASSERT_EQ(clocks.size(), 2u);
    // Untouched, the bonus takes seconds of drawn frames.
    EXPECT_GT(GameSeconds(clocks[1]) - GameSeconds(clocks[0]), 3.0) << untouched.output;

    // Tapped when the bonus starts: the win page within 60 drawn frames (a second at 60 per second).
    const Outcome tapped = Play(
        arguments, "wait-until mode 8 6000\nclick 270 480\nwait-until page YouWin 60\nreport score\nquit\n");
    ASSERT_EQ(tapped.code, 0) << tapped.output;
    EXPECT_EQ(ReportedAll(tapped.output, "score"), ReportedAll(untouched.output, "score"));
}

}  // namespace
