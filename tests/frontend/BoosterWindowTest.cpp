// The boosters in a real window on a virtual display (xvfb-run): extra moves chosen on the pre-level
// menu (marked there, five more moves once play starts), the glove used from the field's panel
// (its cells lit, its count one lower), a canceled glove that costs nothing, and the counts still
// spent when the game is started again on the same profile. Skipped without the window front end
// or Xvfb.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "frontend/WindowBitmap.h"

namespace {

namespace fs = std::filesystem;
using Kestrov::FrontendTests::Bitmap;

// Every value reported under `name`, in order.
std::vector<std::string> ReportsOf(const std::string& output, const std::string& name) {
    std::istringstream lines(output);
    std::string line;
    std::vector<std::string> values;
    while (std::getline(lines, line))
        if (line.rfind(name + " ", 0) == 0) values.push_back(line.substr(name.size() + 1));
    return values;
}

std::vector<int> Numbers(const std::string& text) {
    std::istringstream in(text);
    std::vector<int> numbers;
    double value = 0;
    while (in >> value) numbers.push_back(static_cast<int>(value + 0.5));
    return numbers;
}

class BoosterWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef KESTROV_PROGRAM_HAS_WINDOW
        GTEST_SKIP()
            << "kestrov was built without its window front end (configure with -DKESTROV_FRONTEND=ON)";
#endif
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "xvfb-run is not installed (bash scripts/install-deps.sh --with-test-tools)";
        dir = fs::temp_directory_path() / ("kestrov-boosters-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }

    // Runs level 2 (level 1 opens with its tutorial, without the booster menu) from its popup to
    // its booster menu, then `script` (or only `script`, after the start); the program's output.
    // Every run keeps the profile in the same settings file, as a player's game does.
    std::string Play(const std::string& script, bool fromThePopup = true) {
        std::ofstream(dir / "input.txt") << (fromThePopup ? "wait 90\nexpect-page LevelSelectedPopup\nclick 270 612\n"
                                                            "wait 120\nexpect-page BoostersMenu\n"
                                                          : "wait 90\n")
                                         << script << "quit\n";
        std::ostringstream command;
        command << "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
                   "KESTROV_NTP_SERVERS=127.0.0.1:9 "
                << "KESTROV_CONTENT='" << KESTROV_CONTENT_DIR << "' SDL_AUDIODRIVER=dummy HOME='" << dir.string()
                << "' XDG_DATA_HOME='" << dir.string() << "' "
                << "timeout 120 xvfb-run -a -s '-screen 0 1024x1024x24' '" << KESTROV_BINARY
                << "' play --size 540x960 --seed 7 --level 2 --settings '" << (dir / "settings.sqlite").string()
                << "' --input-script '" << (dir / "input.txt").string()
                << "' --screenshots '" << dir.string() << "' >'" << (dir / "output.txt").string() << "' 2>&1";
        int code = -1;
        for (int attempt = 0; attempt < 2; ++attempt) {
            const int status = std::system(command.str().c_str());
            code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            if (code >= 0 && code <= 2) break;  // Not a failure of the virtual display.
        }
        std::ifstream in(dir / "output.txt");
        std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(code, 0) << output;
        return output;
    }

    fs::path dir;
};

// Where the script presses, checked against what the game reports.
constexpr int kExtraMovesX = 216, kExtraMovesY = 450;
constexpr int kGloveX = 276, kGloveY = 918;
constexpr int kCancelX = 462, kCancelY = 834;
constexpr int kCellX = 198, kCellY = 473;  // A cell of level 2's field (column 2, row 3).

void ExpectAt(const std::string& reported, int x, int y, const std::string& what) {
    const std::vector<int> n = Numbers(reported);
    ASSERT_GE(n.size(), 2u) << what << ": " << reported;
    EXPECT_NEAR(n[0], x, 12) << what << " moved; the script presses where it was";
    EXPECT_NEAR(n[1], y, 12) << what << " moved; the script presses where it was";
}

TEST_F(BoosterWindowTest, ExtraMovesFromTheMenuAndTheGloveFromThePanelAreSpentAndStaySpent) {
    const std::string x = std::to_string(kExtraMovesX) + " " + std::to_string(kExtraMovesY);
    const std::string glove = std::to_string(kGloveX) + " " + std::to_string(kGloveY);
    const std::string output = Play(
        "report booster-ExtraMovesBooster\nclick " + x + "\nwait 10\nreport booster-ExtraMovesBooster\n"
        "report moves\nscreenshot menu.bmp\n"
        "click 270 612\nwait-until mode 1 900\nreport moves\nscreenshot field.bmp\nreport booster-GloveBooster\n"
        "click " + glove + "\nwait 30\nreport mode\nreport booster-cancel\nscreenshot choosing.bmp\n"
        "click " + std::to_string(kCellX) + " " + std::to_string(kCellY) +
        "\nwait-until mode 1 900\nreport booster-GloveBooster\n"
        "click " + glove + "\nwait 30\nclick " + std::to_string(kCancelX) + " " + std::to_string(kCancelY) +
        "\nwait-until mode 1 900\nreport booster-GloveBooster\nreport item-glove\n");

    // The menu: extra moves held 3, chosen by the click, marked with a tick.
    const auto extra = ReportsOf(output, "booster-ExtraMovesBooster");
    ASSERT_EQ(extra.size(), 2u) << output;
    ExpectAt(extra[0], kExtraMovesX, kExtraMovesY, "the extra moves button");
    EXPECT_EQ(Numbers(extra[0]).at(2), 3);
    EXPECT_EQ(Numbers(extra[0]).at(3), 0);
    EXPECT_EQ(Numbers(extra[1]).at(3), 1) << "chosen";
    const Bitmap menu = Bitmap::Read(dir / "menu.bmp");
    ASSERT_EQ(menu.width, 540) << output;
    const int tick = menu.CountNear(kExtraMovesX - 32, kExtraMovesY - 47, 14, 0x43A047);
    const int noTick = menu.CountNear(kExtraMovesX + 108 - 32, kExtraMovesY - 47, 14, 0x43A047);
    EXPECT_GT(tick, 60) << "the chosen booster shows its tick";
    EXPECT_LT(noTick, 10) << "the booster beside it is not chosen";

    // Play: five moves more than the level's.
    const auto moves = ReportsOf(output, "moves");
    ASSERT_EQ(moves.size(), 2u) << output;
    EXPECT_EQ(std::stoi(moves[1]), std::stoi(moves[0]) + 5);

    // The glove: its count 3 on the panel, the overlay with Cancel and lit cells while it waits for
    // a cell, one fewer after the tap, and no change when the next use is canceled.
    const auto gloves = ReportsOf(output, "booster-GloveBooster");
    ASSERT_EQ(gloves.size(), 3u) << output;
    ExpectAt(gloves[0], kGloveX, kGloveY, "the glove button");
    EXPECT_EQ(Numbers(gloves[0]).at(2), 3);
    EXPECT_EQ(ReportsOf(output, "mode").at(0), "11") << "the rule runs the booster";
    ExpectAt(ReportsOf(output, "booster-cancel").at(0), kCancelX, kCancelY, "the cancel button");
    EXPECT_EQ(Numbers(gloves[1]).at(2), 2) << "one glove spent";
    EXPECT_EQ(Numbers(gloves[2]).at(2), 2) << "the canceled use spent nothing";
    EXPECT_EQ(ReportsOf(output, "item-glove").at(0), "2");
    const Bitmap field = Bitmap::Read(dir / "field.bmp");
    const Bitmap choosing = Bitmap::Read(dir / "choosing.bmp");
    ASSERT_EQ(choosing.width, 540);
    EXPECT_GT(choosing.CountNear(kCancelX, kCancelY, 20, 0xE53935), 300) << "the overlay's Cancel shows";
    EXPECT_LT(field.CountNear(kCancelX, kCancelY, 20, 0xE53935), 20) << "no overlay before";
    // The lit cells: the gap round a chip turns from the plain slot's blue-grey to a warm tint.
    auto warmth = [](const Bitmap& image, int x, int y) {
        const auto& p = image.pixels[static_cast<size_t>(y) * image.width + x];
        return p.r - p.b;
    };
    EXPECT_GT(warmth(choosing, kCellX - 38, kCellY), warmth(field, kCellX - 38, kCellY) + 20);

    // A second start on the same profile (it goes on with the interrupted level): the spent items
    // are still spent, on the panel too.
    const std::string again = Play("report page\nreport item-extramoves\nreport booster-GloveBooster\n", false);
    EXPECT_EQ(ReportsOf(again, "page").at(0), "Field") << again;
    EXPECT_EQ(ReportsOf(again, "item-extramoves").at(0), "2") << again;
    EXPECT_EQ(Numbers(ReportsOf(again, "booster-GloveBooster").at(0)).at(2), 2) << again;
}

}  // namespace
