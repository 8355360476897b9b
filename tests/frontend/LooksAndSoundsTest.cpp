// `kestrov play` in a real window on a virtual display (xvfb-run), with the audio driver set to SDL's
// dummy device: play-throughs of small levels written for the test (the shipped content with its
// levels replaced) that check what the player sees and hears:
// - a whole level won by one swap: each game sound (swap, match, bomb, landing, target, win) starts
//   at its moment and the music changes with the page; a level given up: the lose sound and music;
// - a gummy bear over 2 x 2 cells is drawn over all four (pixels of the screenshot);
// - the tap rule marks a group that would leave a bomb with that bomb's picture;
// - the launch menu's mute button looks different muted and unmuted, and stops the music;
// - a long edited title on the win page is wrapped inside the window instead of running off it.
// Skipped when the program was built without its window front end or when Xvfb is not installed.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "frontend/WindowBitmap.h"

namespace {

namespace fs = std::filesystem;

using Kestrov::FrontendTests::Bitmap;
using Kestrov::FrontendTests::Rgb;

bool IsNear(Rgb p, uint32_t expected, int tolerance) {
    return std::abs(p.r - static_cast<int>(expected >> 16 & 0xFF)) <= tolerance &&
           std::abs(p.g - static_cast<int>(expected >> 8 & 0xFF)) <= tolerance &&
           std::abs(p.b - static_cast<int>(expected & 0xFF)) <= tolerance;
}

::testing::AssertionResult Near(const Bitmap& image, float fx, float fy, uint32_t expected,
                                int tolerance = 30) {
    const int x = static_cast<int>(fx), y = static_cast<int>(fy);
    if (image.width == 0) return ::testing::AssertionFailure() << "no image";
    if (x < 0 || y < 0 || x >= image.width || y >= image.height)
        return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is outside the picture";
    const Rgb p = image.At(x, y);
    if (IsNear(p, expected, tolerance)) return ::testing::AssertionSuccess();
    char text[96];
    std::snprintf(text, sizeof text, "pixel (%d, %d) is #%02x%02x%02x, expected #%06x", x, y, p.r, p.g, p.b,
                  static_cast<unsigned>(expected));
    return ::testing::AssertionFailure() << text;
}

// Pixels of a rectangle close to a colour.
int CountNear(const Bitmap& image, int x0, int y0, int x1, int y1, uint32_t colour, int tolerance = 40) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x)
            n += IsNear(image.At(x, y), colour, tolerance);
    return n;
}

bool HaveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

// The value of the first `report NAME` line in the program's output ("" when there is none); the
// lines of a `trace` of the same name (which end in the clock) do not count.
std::string Reported(const std::string& output, const std::string& name) {
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind(name + " ", 0) == 0 && line.find(" frame ") == std::string::npos)
            return line.substr(name.size() + 1);
    return "";
}

// One value of a traced name and the frame it was seen in ("sounds click:2 swap:1 game 3.2 wall 3.4
// frame 190").
struct Traced {
    std::string value;
    long frame = -1;
};
std::vector<Traced> Trace(const std::string& output, const std::string& name) {
    std::vector<Traced> trace;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind(name + " ", 0) != 0) continue;
        const size_t game = line.find(" game ");
        const size_t frame = line.find(" frame ");
        if (game == std::string::npos || frame == std::string::npos) continue;
        trace.push_back(
            {line.substr(name.size() + 1, game - name.size() - 1), std::atol(line.c_str() + frame + 7)});
    }
    return trace;
}

// "click:2 swap:1" as counts by name.
std::map<std::string, int> Counts(const std::string& sounds) {
    std::map<std::string, int> counts;
    std::istringstream words(sounds);
    std::string word;
    while (words >> word)
        if (auto colon = word.find(':'); colon != std::string::npos)
            counts[word.substr(0, colon)] = std::atoi(word.c_str() + colon + 1);
    return counts;
}

// The frame in which each sound was first seen started in a trace of "sounds".
std::map<std::string, long> FirstStarted(const std::vector<Traced>& trace) {
    std::map<std::string, long> first;
    for (const Traced& t : trace)
        for (auto& [name, count] : Counts(t.value))
            if (count > 0 && !first.count(name)) first[name] = t.frame;
    return first;
}

// The field as `report field` gives it: columns rows cell-pixels and the bottom-left cell's centre.
struct Board {
    int columns = 0, rows = 0;
    float cell = 0, x0 = 0, y0 = 0;
    static Board Parse(const std::string& field) {
        Board b;
        std::istringstream(field) >> b.columns >> b.rows >> b.cell >> b.x0 >> b.y0;
        return b;
    }
    float X(int column) const { return x0 + column * cell; }
    float Y(int row) const { return y0 - row * cell; }  // Rows go up the screen.
};

// A level document for the test: `size` x `size` cells, colours (x + 2y) mod 4 (red, green, blue,
// yellow: no three in a line), with some cells changed or left empty.
struct LevelSketch {
    std::string rule = "MatchThreeSwapRule";
    int number = 1;
    int size = 5;
    int moves = 5;
    std::string goals;
    std::string bigObjects;
    std::map<std::pair<int, int>, std::string> cells;  // Contents by (x, y); "" leaves the cell empty.
    bool generators = true;

    std::string Xml() const {
        std::ostringstream xml;
        xml << "<level type=\"" << rule << "\" bonus=\"\" number=\"" << number
            << "\" deep=\"0\" deepHeight=\"12\" color=\"4\" r_colors=\"0\" size=\"(" << size << ", " << size
            << ")\" star1=\"1\" star2=\"2\" star3=\"3\" moves=\"" << moves << "\" path=\"\">\n"
            << "<parameters />\n<goals>" << goals << "</goals>\n<extensions />\n<slots>\n";
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                xml << "<slot position=\"(" << x << ", " << y << ")\">";
                auto it = cells.find({x, y});
                if (it == cells.end()) {
                    xml << Chip("SimpleChip", (x + 2 * y) % 4);
                } else {
                    xml << it->second;
                }
                if (generators && y == size - 1) xml << "<c name=\"Generator\" type=\"2\" />";
                xml << "</slot>\n";
            }
        xml << "</slots>\n";
        if (!bigObjects.empty()) xml << "<bigObjects>" << bigObjects << "</bigObjects>\n";
        xml << "</level>\n";
        return xml.str();
    }
    static std::string Chip(const std::string& name, int colour) {
        return "<c name=\"" + name + "\" type=\"0\"><p name=\"color\" value=\"" + std::to_string(colour) +
               "\" color=\"" + std::to_string(colour) + "\" /></c>";
    }
};

class LooksAndSoundsTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef KESTROV_PROGRAM_HAS_WINDOW
        GTEST_SKIP()
            << "kestrov was built without its window front end (configure with -DKESTROV_FRONTEND=ON)";
#endif
        if (!HaveXvfb())
            GTEST_SKIP() << "xvfb-run is not installed (bash scripts/install-deps.sh --with-test-tools)";
        dir = fs::temp_directory_path() / ("kestrov-looks-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The shipped content, with the test's levels in place of the shipped ones.
        const fs::path shipped = fs::path(KESTROV_FIXTURES_DIR).parent_path().parent_path() / "content";
        content = dir / "content";
        fs::copy(shipped, content, fs::copy_options::recursive);
        fs::remove_all(content / "levels");
        fs::create_directories(content / "levels");
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }

    void AddLevel(const LevelSketch& level) {
        std::ofstream(content / "levels" / ("level" + std::to_string(level.number) + ".xml")) << level.Xml();
    }

    // Runs the program on a virtual display with the script; the exit code.
    int Play(const std::string& script, const std::string& extraArguments = "") {
        std::ofstream(dir / "input.txt") << script;
        std::ostringstream command;
        // Leak checking stays with the in-process tests (the display libraries keep allocations).
        command << "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
                << "KESTROV_NTP_SERVERS=127.0.0.1:9 "
                << "KESTROV_CONTENT='" << content.string() << "' SDL_AUDIODRIVER=dummy HOME='" << dir.string()
                << "' XDG_DATA_HOME='" << dir.string() << "' "
                << "timeout 120 xvfb-run -a -s '-screen 0 1024x1024x24' '" << KESTROV_BINARY
                << "' play --size 540x960 --seed 5 " << extraArguments << " --input-script '"
                << (dir / "input.txt").string() << "' --screenshots '" << dir.string() << "' >'"
                << (dir / "output.txt").string() << "' 2>&1";
        // 0, 1 or 2 come from the program; anything else from the virtual display failing to start.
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

    // From `--level N`'s popup through the booster menu to the field.
    static std::string ToTheField() {
        return "wait 60\n"
               "expect-page LevelSelectedPopup\n"
               "click 270 612\n"  // The popup's Play.
               "wait 120\n"
               "expect-page BoostersMenu\n"
               "click 270 612\n"  // Its Start.
               "wait 90\n"
               "expect-page Field\n";
    }

    fs::path dir;
    fs::path content;
};

// A level won by its first swap: the red line bomb at (1, 0) and the red chip at (0, 0) wait for the
// red chip above (2, 0); swapping (2, 0) with (2, 1) lines up three reds, and the bomb goes off.
LevelSketch OneSwapLevel() {
    LevelSketch level;
    level.cells[{1, 0}] = LevelSketch::Chip("HorizontalBomb", 0);
    level.goals =
        "<goal type=\"CollectSimpleChip\"><param name=\"count\" value=\"3\" color=\"100\" /></goal>";
    return level;
}

TEST_F(LooksAndSoundsTest, EachGameSoundStartsAtItsMomentAndTheMusicFollowsThePage) {
    AddLevel(OneSwapLevel());
    ASSERT_EQ(Play(ToTheField() + "report field\nquit\n", "--level 1"), 0) << Output();
    const Board board = Board::Parse(Reported(Output(), "field"));
    ASSERT_EQ(board.columns, 5) << Output();
    ASSERT_GT(board.cell, 20) << Output();

    std::ostringstream drag;
    const float x = board.X(2), y = board.Y(0), ty = board.Y(1);
    drag << "report sounds\npress " << x << " " << y << "\nwait 2\n";
    for (int i = 1; i <= 4; ++i) drag << "move " << x << " " << y + (ty - y) * i / 4 << "\nwait 1\n";
    drag << "release " << x << " " << ty << "\n";
    ASSERT_EQ(Play("trace sounds\ntrace music\n" + ToTheField() + drag.str() +
                       "wait-until page YouWin 600\nwait-until page FirstPass 600\nquit\n",
                   "--level 1"),
              0)
        << Output();
    const std::string output = Output();
    // On the field, before the swap, only the buttons' clicks have sounded.
    EXPECT_EQ(Reported(output, "sounds"), "click:2") << output;

    const auto first = FirstStarted(Trace(output, "sounds"));
    for (const char* sound : {"swap", "match", "bomb", "land", "target", "win"})
        ASSERT_TRUE(first.count(sound)) << "\"" << sound << "\" never started\n" << output;
    EXPECT_FALSE(first.count("lose")) << output;
    EXPECT_LT(first.at("swap"), first.at("match")) << "the chips glide before they match\n" << output;
    EXPECT_LE(first.at("match"), first.at("bomb")) << output;
    EXPECT_LT(first.at("bomb"), first.at("land")) << "chips fall into the blast's cells\n" << output;
    EXPECT_LT(first.at("land"), first.at("target")) << "the goal is told once the field is quiet\n" << output;
    EXPECT_LT(first.at("target"), first.at("win")) << output;

    // Music: the menus' loop, the swap rule's on the field, the win page's.
    std::vector<std::string> music;
    for (const Traced& t : Trace(output, "music"))
        if (t.value != "none" && (music.empty() || music.back() != t.value)) music.push_back(t.value);
    EXPECT_EQ(music, (std::vector<std::string>{"menu", "field", "victory"})) << output;
}

TEST_F(LooksAndSoundsTest, AGivenUpLevelSoundsItsLossAndTheLosePageHasItsOwnMusic) {
    AddLevel(OneSwapLevel());
    ASSERT_EQ(Play("trace music\n" + ToTheField() +
                       "develop fail\nwait 240\nexpect-page YouLose\nreport sounds\nquit\n",
                   "--level 1"),
              0)
        << Output();
    const auto counts = Counts(Reported(Output(), "sounds"));
    EXPECT_EQ(counts.count("lose") ? counts.at("lose") : 0, 1) << Output();
    EXPECT_FALSE(counts.count("win")) << Output();
    const auto music = Trace(Output(), "music");
    ASSERT_FALSE(music.empty()) << Output();
    EXPECT_EQ(music.back().value, "defeat") << Output();
}

TEST_F(LooksAndSoundsTest, AGummyBearIsDrawnOverAllItsCells) {
    // A bear over the top-left 2 x 2 cells, left empty (no generators refill them), so all of it shows.
    LevelSketch level;
    level.generators = false;
    for (auto cell : {std::pair{0, 3}, {1, 3}, {0, 4}, {1, 4}}) level.cells[cell] = "";
    level.bigObjects = "<bigObject position=\"(0, 3)\"><c name=\"GummyBear\" type=\"2\" /></bigObject>";
    level.goals = "<goal type=\"GummyBearGoal\" />";
    AddLevel(level);
    ASSERT_EQ(Play(ToTheField() + "report field\nscreenshot bear.bmp\nquit\n", "--level 1"), 0) << Output();
    const Board board = Board::Parse(Reported(Output(), "field"));
    ASSERT_EQ(board.columns, 5) << Output();
    const Bitmap image = Bitmap::Read(dir / "bear.bmp");
    ASSERT_EQ(image.width, 540) << Output();

    // The picture spans the four cells less the chips' margin; a point (u, v) of its 100 x 100 drawing
    // lies at these pixels.
    const float side = board.cell * 2 - board.cell * 0.14f;
    const float cx = board.X(0) + board.cell / 2, cy = board.Y(3) - board.cell / 2;
    auto at = [&](float u, float v) {
        return std::pair{cx + (u - 50) / 100 * side, cy + (v - 50) / 100 * side};
    };
    constexpr uint32_t kBear = 0xEC407A;
    const struct {
        const char* part;
        float u, v;
    } parts[] = {{"the left ear, top-left cell", 27, 17},
                 {"the right ear, top-right cell", 73, 17},
                 {"the left arm, bottom-left cell", 20, 66},
                 {"the right arm, bottom-right cell", 80, 66}};
    for (const auto& part : parts) {
        auto [px, py] = at(part.u, part.v);
        EXPECT_TRUE(Near(image, px, py, kBear)) << part.part;
    }
    // Each of the four cells is mostly bear pink (the bear's two pinks and its light belly).
    for (auto [c, r] : {std::pair{0, 3}, {1, 3}, {0, 4}, {1, 4}}) {
        const int x = static_cast<int>(board.X(c)), y = static_cast<int>(board.Y(r));
        const int h = static_cast<int>(board.cell / 2);
        const int pink = CountNear(image, x - h, y - h, x + h, y + h, kBear, 45) +
                         CountNear(image, x - h, y - h, x + h, y + h, 0xF06292, 20);
        EXPECT_GT(pink, h * h) << "cell (" << c << ", " << r << ")";
    }
    // The cell next to the bear shows its chip, not the bear.
    const int x = static_cast<int>(board.X(2)), y = static_cast<int>(board.Y(3)),
              h = static_cast<int>(board.cell / 2);
    EXPECT_LT(CountNear(image, x - h, y - h, x + h, y + h, kBear, 45), h * h / 8);
    if (const char* keep = std::getenv("KESTROV_SCREENSHOTS_TO"))
        fs::copy_file(dir / "bear.bmp", fs::path(keep) / "gummy-bear.bmp",
                      fs::copy_options::overwrite_existing);
}

TEST_F(LooksAndSoundsTest, TheTapRuleMarksAGroupThatWouldLeaveABombWithItsPicture) {
    // A column of five reds at x = 0 (a vertical line bomb's group); the rest has no group of five.
    LevelSketch level;
    level.rule = "MatchClickRule";
    for (int y = 0; y < 5; ++y) level.cells[{0, y}] = LevelSketch::Chip("SimpleChip", 0);
    for (int y = 0; y < 5; ++y) level.cells[{1, y}] = LevelSketch::Chip("SimpleChip", 1 + y % 3);
    level.goals =
        "<goal type=\"CollectSimpleChip\"><param name=\"count\" value=\"30\" color=\"100\" /></goal>";
    AddLevel(level);
    ASSERT_EQ(Play(ToTheField() + "report field\nscreenshot hints.bmp\nquit\n", "--level 1"), 0) << Output();
    const Board board = Board::Parse(Reported(Output(), "field"));
    ASSERT_EQ(board.columns, 5) << Output();
    const Bitmap image = Bitmap::Read(dir / "hints.bmp");
    ASSERT_EQ(image.width, 540) << Output();
    // The hint is half a cell over the middle of each red: a white disc with two dark bars.
    constexpr uint32_t kBars = 0x424242;
    // Pixels of a colour in the square of half a side `share` of a cell round a chip's middle.
    auto middle = [&](int column, int row, float share, uint32_t colour, int tolerance) {
        const int x = static_cast<int>(board.X(column)), y = static_cast<int>(board.Y(row));
        const int h = static_cast<int>(board.cell * share);
        return CountNear(image, x - h, y - h, x + h, y + h, colour, tolerance);
    };
    const int h = static_cast<int>(board.cell * 0.2f), inner = static_cast<int>(board.cell * 0.12f);
    for (int y = 0; y < 5; ++y) {
        EXPECT_GT(middle(0, y, 0.2f, kBars, 20), h) << "the bars over red chip " << y;
        EXPECT_GT(middle(0, y, 0.2f, 0xFFFFFF, 20), h * h) << "the disc over red chip " << y;
        EXPECT_EQ(middle(0, y, 0.12f, 0xE53935, 30), 0) << "red chip " << y << " shows through";
    }
    // The chips of smaller groups keep their own picture.
    for (int y = 0; y < 5; ++y) {
        EXPECT_LT(middle(1, y, 0.2f, kBars, 20), h / 2) << "chip (1, " << y << ")";
        EXPECT_LT(middle(1, y, 0.12f, 0xFFFFFF, 20), inner) << "chip (1, " << y << ")";
    }
}

TEST_F(LooksAndSoundsTest, TheMuteButtonShowsWhetherTheMusicIsMuted) {
    // The launch menu's button sits at (-3.4, -7) units: 60 pixels a unit from the centre (270, 480).
    ASSERT_EQ(Play("wait 30\nexpect-page LaunchMenu\nreport music\nscreenshot sound.bmp\n"
                   "click 66 900\nwait 30\nreport music\nscreenshot muted.bmp\nquit\n"),
              0)
        << Output();
    const Bitmap sound = Bitmap::Read(dir / "sound.bmp");
    const Bitmap muted = Bitmap::Read(dir / "muted.bmp");
    ASSERT_EQ(sound.width, 540) << Output();
    ASSERT_EQ(muted.width, 540) << Output();
    // The red stroke across the muted speaker (its tint darkens it); none on the sounding one.
    constexpr uint32_t kStroke = 0xBB2C30;
    EXPECT_GT(CountNear(muted, 36, 870, 96, 930, kStroke, 45), 60);
    EXPECT_EQ(CountNear(sound, 36, 870, 96, 930, kStroke, 45), 0);
    // The sounding speaker's disc is light; the muted one's greyer.
    EXPECT_TRUE(Near(sound, 78, 882, 0xD1C4E9, 20));
    EXPECT_TRUE(Near(muted, 78, 882, 0x9092B4, 20));
    // And the music stopped.
    std::istringstream lines(Output());
    std::vector<std::string> reports;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("music ", 0) == 0) reports.push_back(line.substr(6));
    EXPECT_EQ(reports, (std::vector<std::string>{"menu", "none"})) << Output();
}

TEST_F(LooksAndSoundsTest, ALongTitleIsWrappedInsideTheWindow) {
    AddLevel(OneSwapLevel());
    // An edited title, too long for one line at its size.
    const fs::path english = content / "languages" / "English.xml";
    std::ifstream in(english);
    std::string phrases((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::string before = "text=\"Level complete!\"";
    ASSERT_NE(phrases.find(before), std::string::npos);
    phrases.replace(phrases.find(before), before.size(),
                    "text=\"Level complete! Wonderfully played, champion\"");
    std::ofstream(english) << phrases;
    ASSERT_EQ(
        // A first win shows the "first level passed" popup over the win page; its button leads back.
        Play(ToTheField() +
                 "develop complete\nwait-until page FirstPass 400\nwait 30\nclick 270 576\nwait 60\n"
                 "expect-page YouWin\nscreenshot win.bmp\nquit\n",
             "--level 1"),
        0)
        << Output();
    const Bitmap win = Bitmap::Read(dir / "win.bmp");
    ASSERT_EQ(win.width, 540) << Output();
    // The title's gold letters (its box is 4.5 units up, two units high: pixels 150 to 270).
    constexpr uint32_t kGold = 0xFFD54F;
    auto goldInRows = [&](int y0, int y1, int x0, int x1) {
        return CountNear(win, x0, y0, x1, y1, kGold, 30);
    };
    // Nothing of it touches the window's edges ...
    EXPECT_EQ(goldInRows(100, 300, 0, 8), 0) << "the left edge";
    EXPECT_EQ(goldInRows(100, 300, 532, 540), 0) << "the right edge";
    // ... and it takes two lines: gold in the upper and in the lower half of its box.
    EXPECT_GT(goldInRows(150, 208, 0, 540), 200) << "the first line";
    EXPECT_GT(goldInRows(212, 270, 0, 540), 200) << "the second line";
}

TEST_F(LooksAndSoundsTest, TheWheelAndTheStoreAreHeard) {
    AddLevel(OneSwapLevel());
    // A press without a spin is refused; a purchase in the store; a spin ticks as the wheel turns.
    ASSERT_EQ(Play("wait 30\nclick 270 528\nwait 40\nexpect-page LevelList\n"
                   "click 378 918\nwait 40\nexpect-page SpinWheel\n"
                   "click 270 699\nwait 30\nreport sounds\nback\nwait 40\n"
                   "click 468 918\nwait 40\nexpect-page Store\nclick 447 776\nwait 5\nreport sounds\n"
                   "back\nwait 40\nclick 378 918\nwait 40\nexpect-page SpinWheel\n"
                   "click 270 699\nwait 2\nwait-until wheel-spinning 0 1200\nreport sounds\nquit\n"),
              0)
        << Output();
    std::vector<std::map<std::string, int>> heard;
    std::istringstream lines(Output());
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("sounds ", 0) == 0) heard.push_back(Counts(line.substr(7)));
    ASSERT_EQ(heard.size(), 3u) << Output();
    auto count = [](const std::map<std::string, int>& counts, const std::string& name) {
        return counts.count(name) ? counts.at(name) : 0;
    };
    EXPECT_EQ(count(heard[0], "button-failed"), 1) << Output();
    EXPECT_EQ(count(heard[0], "button-success"), 0) << Output();
    EXPECT_EQ(count(heard[1], "buy"), 1) << Output();
    EXPECT_EQ(count(heard[2], "button-success"), 1) << Output();
    // About one tick per 20 degrees (a frame at the most): the wheel turns some 2,300 to 2,700 degrees.
    EXPECT_GT(count(heard[2], "tick"), 60) << Output();
    EXPECT_LT(count(heard[2], "tick"), 140) << Output();
    EXPECT_EQ(count(heard[1], "tick"), 0) << "no tick before the wheel turns";
}

}  // namespace
