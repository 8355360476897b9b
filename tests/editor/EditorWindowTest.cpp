// The level editor in a real window on a virtual display (xvfb-run), driven by an input script: a
// new 7 x 7 level is made by clicks (chips of two colours, a hole, a wall, an ice blocker, a goal),
// saved, simulated and played; the saved file checks clean, `kestrov sim` on it gives the editor's
// figures, and `kestrov play` started by the editor plays it with the automatic player. A document
// with two faults shows a ring on each of their cells. Skipped without the window front end or Xvfb.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "BuildPaths.h"
#include "app/PrototypeCatalogue.h"
#include "editor/DialoguePanel.h"
#include "app/SimScene.h"
#include "editor/EditorLayout.h"
#include "editor/EditorModel.h"
#include "editor/LevelDocument.h"
#include "editor/PropertyPanel.h"
#include "editor/PropertySheet.h"
#include "engine/World.h"
#include "frontend/WindowBitmap.h"
#include "kit/JSONUtility.h"

namespace {

namespace fs = std::filesystem;
using Kestrov::Editor::DialoguePanel;
using Kestrov::Editor::EditorLayout;
using Kestrov::Editor::EditorRect;
using Kestrov::Kit::int2;
using Kestrov::WindowPictures::Bitmap;

constexpr float kWidth = 1100, kHeight = 760;

std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The value of the last "NAME VALUE" line.
std::string Reported(const std::string& output, const std::string& name) {
    std::istringstream lines(output);
    std::string line, value;
    while (std::getline(lines, line))
        if (line.rfind(name + " ", 0) == 0) value = line.substr(name.size() + 1);
    return value;
}

class EditorWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef KESTROV_PROGRAM_HAS_WINDOW
        GTEST_SKIP()
            << "kestrov was built without its window front end (configure with -DKESTROV_FRONTEND=ON)";
#endif
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "xvfb-run is not installed (bash scripts/install-deps.sh --with-test-tools)";
        dir = fs::temp_directory_path() / ("kestrov-editor-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        auto loaded =
            Kestrov::App::PrototypeCatalogue::LoadFile(std::string(KESTROV_CONTENT_DIR) + "/prototypes.xml");
        ASSERT_TRUE(loaded) << loaded.error();
        catalogue = std::move(loaded).value();
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }

    // Runs a command in the test's folder with the test's environment; the exit code.
    int Shell(const std::string& line, const std::string& environment = "") const {
        const std::string command = "cd '" + dir.string() +
                                    "' && ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
                                    "KESTROV_NTP_SERVERS=127.0.0.1:9 KESTROV_CONTENT='" KESTROV_CONTENT_DIR
                                    "' SDL_AUDIODRIVER=dummy HOME='" +
                                    dir.string() + "' XDG_DATA_HOME='" + dir.string() + "' " + environment +
                                    " " + line;
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // `kestrov edit FILE` with the script; the output goes to output.txt.
    int Edit(const std::string& file, const std::string& script, const std::string& flags = "",
             const std::string& environment = "") {
        std::ofstream(dir / "editor.txt") << script << "quit\n";
        return Shell("timeout 240 xvfb-run -a -s '-screen 0 1280x900x24' '" KESTROV_BINARY "' edit '" + file +
                         "' --input-script editor.txt --screenshots . " + flags + " >output.txt 2>&1",
                     environment);
    }
    std::string Output() const { return ReadText(dir / "output.txt"); }
    // The environment that makes the editor's `p` and `a` start `kestrov play` without a window,
    // driven by the script.
    std::string HeadlessPlay(const std::string& playScript) const {
        std::ofstream(dir / "play.txt") << playScript;
        return "KESTROV_EDIT_PLAY_FLAGS='--headless --seed 3 --input-script " + (dir / "play.txt").string() +
               "'";
    }

    // Script lines that click a control.
    static std::string Click(const EditorRect& rect) {
        return "click " + std::to_string(static_cast<int>(rect.cx())) + " " +
               std::to_string(static_cast<int>(rect.cy())) + "\nwait 2\n";
    }
    size_t EntryIndex(const std::string& tab, const std::string& name) const {
        const auto& tabs = EditorLayout::Tabs();
        const size_t t = static_cast<size_t>(std::find(tabs.begin(), tabs.end(), tab) - tabs.begin());
        const auto entries = EditorLayout::Entries(catalogue, t);
        return static_cast<size_t>(std::find(entries.begin(), entries.end(), name) - entries.begin());
    }
    static size_t TabIndex(const std::string& tab) {
        const auto& tabs = EditorLayout::Tabs();
        return static_cast<size_t>(std::find(tabs.begin(), tabs.end(), tab) - tabs.begin());
    }

    fs::path dir;
    Kestrov::App::PrototypeCatalogue catalogue;
    const EditorLayout layout{kWidth, kHeight};
};

TEST_F(EditorWindowTest, ANewLevelIsMadeSavedSimulatedAndPlayed) {
    const int2 size{7, 7};
    std::string script = "wait 5\n";
    // Red chips on the bottom row, a blue one between them.
    script += Click(layout.Color(1));
    for (int x : {0, 2, 4}) script += Click(layout.Cell(size, int2{x, 0}));
    script += Click(layout.Color(3));
    script += Click(layout.Cell(size, int2{1, 0}));
    // A hole, a wall under a cell, an ice blocker, a goal to collect the ice.
    script += Click(layout.Tool(1)) + Click(layout.Cell(size, int2{3, 3}));
    script += Click(layout.Tool(3)) + Click(layout.Cell(size, int2{2, 2}));
    script += Click(layout.Tab(TabIndex("blocks"))) + Click(layout.Entry(EntryIndex("blocks", "Ice")));
    script += Click(layout.Cell(size, int2{5, 5}));
    script += Click(layout.Tab(TabIndex("goals"))) + Click(layout.Entry(EntryIndex("goals", "CollectIce")));
    script += "report view\nreport problems\n";
    // Save, look, simulate, play with the automatic player.
    script += "key s\nwait 2\nreport saved\nreport modified\nscreenshot editor.bmp\n";
    script += "key r\nwait-until sim-state done 20000\nreport sim\n";
    script += "key a\nwait-until play ended:0 20000\nreport play\n";
    // The play the editor starts: no window, the automatic player's moves.
    ASSERT_EQ(Edit("made.xml", script, "--runs 12 --seed 7 --threads 2",
                   HeadlessPlay("wait-until page Field 900\nwait 600\nreport moves\nquit\n")),
              0)
        << Output();
    const std::string output = Output();
    EXPECT_EQ(Reported(output, "view"),
              "C,C,C,C,C,C,C/C,C,C,C,C,I,C/C,C,C,C,C,C,C/C,C,C,##,C,C,C/C,C,C,C,C,C,C/C,C,C,C,C,C,C/"
              "C0,C2,C0,C,C0,C,C");
    EXPECT_EQ(Reported(output, "problems"), "0");
    EXPECT_EQ(Reported(output, "modified"), "0");

    // The saved document: what was drawn, and the checker finds nothing wrong.
    const fs::path saved = dir / "made.xml";
    auto document = Kestrov::Editor::LevelDocument::Open(saved);
    ASSERT_TRUE(document) << document.error();
    const auto& design = document.value().design;
    ASSERT_EQ(design.goals.size(), 1u);
    EXPECT_EQ(design.goals[0].type, "CollectIce");
    ASSERT_EQ(design.extensions.size(), 1u);
    EXPECT_EQ(design.extensions[0].type, "Wall");
    EXPECT_EQ(design.slots.size(), 48u);
    EXPECT_EQ(Shell("'" KESTROV_BINARY "' check made.xml >check.txt 2>&1"), 0) << ReadText(dir / "check.txt");

    // The editor's figures are those of `kestrov sim` on the saved file with the same seed.
    const std::string figures = Reported(output, "sim");
    for (const char* ai : {"best", "random"}) {
        SCOPED_TRACE(ai);
        ASSERT_EQ(Shell("'" KESTROV_BINARY "' sim made.xml --runs 12 --seed 7 --ai " + std::string(ai) +
                        " --json " + ai + ".json >sim.txt 2>&1"),
                  0)
            << ReadText(dir / "sim.txt");
        const auto report =
            Kestrov::Kit::JSONUtility::Deserialize(ReadText(dir / (std::string(ai) + ".json")));
        const auto& level = report.Get("levels").At(0);
        const auto& stars = level.Get("stars");
        char expected[256];
        std::snprintf(
            expected, sizeof expected,
            "%s wins %lld of %lld stars %lld,%lld,%lld,%lld best5 %lld best15 %lld low %.4f high %.4f", ai,
            static_cast<long long>(level.Get("wins").AsInt()),
            static_cast<long long>(level.Get("runs").AsInt()), static_cast<long long>(stars.At(0).AsInt()),
            static_cast<long long>(stars.At(1).AsInt()), static_cast<long long>(stars.At(2).AsInt()),
            static_cast<long long>(stars.At(3).AsInt()),
            static_cast<long long>(level.Get("best5_moves_left").AsInt()),
            static_cast<long long>(level.Get("best15_moves_left").AsInt()), level.Get("win_low").AsDouble(),
            level.Get("win_high").AsDouble());
        EXPECT_NE(figures.find(expected), std::string::npos) << figures << "\nexpected: " << expected;
    }
    EXPECT_NE(figures.find("of 12 "), std::string::npos) << figures;

    // `kestrov play` started on the test keys: the level's field, and the automatic player moved.
    EXPECT_EQ(Reported(output, "play"), "ended:0") << output;
    EXPECT_NE(output.find("page Field"), std::string::npos) << output;
    const std::string moves = Reported(output, "moves");
    ASSERT_FALSE(moves.empty()) << output;
    EXPECT_LT(std::stoi(moves), 20) << output;

    // The picture: the red chips on their cells, no cell where the hole is.
    const Bitmap image = Bitmap::Read(dir / "editor.bmp");
    ASSERT_EQ(image.width, static_cast<int>(kWidth));
    auto count = [&](int2 cell, uint32_t colour) {
        const EditorRect rect = layout.Cell(size, cell);
        int n = 0;
        for (int y = static_cast<int>(rect.y); y < static_cast<int>(rect.y + rect.h); ++y)
            for (int x = static_cast<int>(rect.x); x < static_cast<int>(rect.x + rect.w); ++x)
                n += image.Near(x, y, colour, 40);
        return n;
    };
    const uint32_t red = 0xE53935, background = 0x1B1430;
    EXPECT_GT(count(int2{0, 0}, red), 500);
    EXPECT_GT(count(int2{3, 3}, background),
              static_cast<int>(layout.CellPixels(size) * layout.CellPixels(size) * 0.9));
    EXPECT_LT(count(int2{3, 4}, background),
              static_cast<int>(layout.CellPixels(size) * layout.CellPixels(size) * 0.3));
    // The wall on the bottom edge of (2, 2).
    const EditorRect walled = layout.Cell(size, int2{2, 2});
    EXPECT_TRUE(
        image.Near(static_cast<int>(walled.cx()), static_cast<int>(walled.y + walled.h), 0xFFD54F, 40));
    EXPECT_FALSE(image.Near(static_cast<int>(walled.cx()), static_cast<int>(walled.y), 0xFFD54F, 40));
}

// The property panel by script on level 60: a refused move count, then the move count, the goal's
// count, a generator's stone chance and a teleport's destination (picked on the field) set and
// saved; the file holds exactly those changes, checks clean, and `kestrov play` shows the moves and
// the goal's count. On level 58 a river loop is turned round by the panel's arrows.
TEST_F(EditorWindowTest, ThePropertyPanelSetsAttributesParametersTablesAndTargets) {
    using Kestrov::Editor::PropertyPanel;
    using Kestrov::Editor::PropertySheet;
    fs::copy_file(fs::path(KESTROV_CONTENT_DIR) / "levels" / "060.xml", dir / "props.xml");
    fs::copy_file(fs::path(KESTROV_CONTENT_DIR) / "levels" / "058.xml", dir / "rivers.xml");
    // The same edits made here give the text the saved files must have, and the rows' places.
    Kestrov::Engine::World world(1);
    Kestrov::Engine::WorldScope scope(world);
    Kestrov::App::SimScene scene;
    ASSERT_TRUE(scene.Build(catalogue));
    auto opened = Kestrov::Editor::LevelDocument::Open(dir / "props.xml");
    ASSERT_TRUE(opened) << opened.error();
    Kestrov::Editor::EditorModel model(std::move(opened).value(), catalogue);
    PropertySheet sheet(model);
    const int2 size{8, 8};
    auto row = [&](PropertySheet::Page page, const char* name, const char* content = "") {
        sheet.page = page;
        const size_t index = sheet.Find(name, content);
        EXPECT_NE(index, PropertySheet::npos) << name;
        EXPECT_LT(index, PropertyPanel::RowsShown(layout)) << name;
        return index;
    };
    auto type = [](const std::string& keys) {
        std::string lines;
        for (char key : keys) lines += key == '<' ? "key backspace\n" : "key " + std::string(1, key) + "\n";
        return lines;
    };

    std::string script = "wait 5\nkey i\nwait 2\n";
    const size_t moves = row(PropertySheet::Page::Level, "moves");
    script += Click(PropertyPanel::Row(layout, moves)) + type("<<0") + "key enter\nwait 2\n";
    script += "report panel-message\nreport modified\n";
    script += Click(PropertyPanel::Row(layout, moves)) + type("<<9") + "key enter\nwait 2\n";
    ASSERT_TRUE(sheet.Set(moves, "9"));
    // The goal's count, set with the row's "ok" button.
    script += Click(PropertyPanel::PageButton(layout, 1));
    const size_t count = row(PropertySheet::Page::Goal, "count");
    script += Click(PropertyPanel::Row(layout, count)) + type("<<5") +
              Click(PropertyPanel::RowButton(layout, count));
    ASSERT_TRUE(sheet.Set(count, "5"));
    // The generator on (0, 7) makes only stones.
    script += Click(PropertyPanel::PageButton(layout, 2)) + Click(layout.Cell(size, int2{0, 7}));
    sheet.cell = int2{0, 7};
    const size_t stones = row(PropertySheet::Page::Cell, "probability_StoneChip", "Generator");
    script += Click(PropertyPanel::Row(layout, stones)) + type("1") + "key enter\nwait 2\n";
    ASSERT_TRUE(sheet.Set(stones, "1"));
    // The teleport on (0, 0) sends to (1, 7): its "pick", then the cell.
    script += Click(layout.Cell(size, int2{0, 0}));
    sheet.cell = int2{0, 0};
    const size_t target = row(PropertySheet::Page::Cell, "target", "Teleport");
    script += Click(PropertyPanel::RowButton(layout, target)) + Click(layout.Cell(size, int2{1, 7}));
    ASSERT_TRUE(sheet.Set(target, "1,7"));
    script += "report properties\nscreenshot props.bmp\nkey s\nwait 2\nreport modified\n";
    // Played without the automatic player: the field's moves and goals before the first move.
    script += "key p\nwait-until play ended:0 20000\nreport play\n";
    ASSERT_EQ(Edit("props.xml", script, "",
                   HeadlessPlay("wait-until page Field 900\nwait 30\nreport moves\nreport goals\nquit\n")),
              0)
        << Output();
    const std::string output = Output();
    EXPECT_EQ(Reported(output, "panel-message"), "moves takes 1 to 999, not 0") << output;
    EXPECT_NE(output.find("modified 0\n"), std::string::npos)
        << output;  // The refused value changed nothing.
    EXPECT_EQ(Reported(output, "properties"), "SimpleChip.color=-; Teleport.target=1,7; Wall.v=-; Wall.h=-")
        << output;
    EXPECT_EQ(Reported(output, "modified"), "0") << output;
    EXPECT_EQ(ReadText(dir / "props.xml"), model.document().Text());
    EXPECT_EQ(Shell("'" KESTROV_BINARY "' check props.xml >check.txt 2>&1"), 0)
        << ReadText(dir / "check.txt");
    EXPECT_EQ(Reported(output, "play"), "ended:0") << output;
    EXPECT_EQ(Reported(output, "moves"), "9") << output;
    EXPECT_EQ(Reported(output, "goals"), "CollectionGoal count=5") << output;

    // The panel drawn over the right column: the teleport's row chosen, its "pick" button.
    const Bitmap image = Bitmap::Read(dir / "props.bmp");
    ASSERT_EQ(image.width, static_cast<int>(kWidth));
    const EditorRect chosen = PropertyPanel::Row(layout, target);
    EXPECT_TRUE(image.Near(static_cast<int>(chosen.x + chosen.w * 0.6f), static_cast<int>(chosen.cy()),
                           0x4A3F6B, 12));

    // Level 58's top-left river loop turned round by the arrows: (1, 5) down, (1, 4) right,
    // (2, 4) up, (2, 5) left.
    auto rivers = Kestrov::Editor::LevelDocument::Open(dir / "rivers.xml");
    ASSERT_TRUE(rivers) << rivers.error();
    Kestrov::Editor::EditorModel riverModel(std::move(rivers).value(), catalogue);
    PropertySheet riverSheet(riverModel);
    riverSheet.page = PropertySheet::Page::Cell;
    std::string turn = "wait 5\nkey i\nwait 2\n" + Click(PropertyPanel::PageButton(layout, 2));
    // The arrows: 0 right, 1 top, 2 left, 3 bottom.
    const std::pair<int2, size_t> arrows[] = {{{1, 5}, 3}, {{1, 4}, 0}, {{2, 4}, 1}, {{2, 5}, 2}};
    for (const auto& [cell, arrow] : arrows) {
        riverSheet.cell = cell;
        const size_t direction = riverSheet.Find("direction", "River");
        ASSERT_NE(direction, PropertySheet::npos) << cell.ToString();
        turn += Click(layout.Cell(size, cell)) + Click(PropertyPanel::RowArrow(layout, direction, arrow));
        ASSERT_TRUE(riverSheet.Set(direction, std::to_string(arrow * 2)));
    }
    turn += "report panel-message\nkey s\nwait 2\n";
    ASSERT_EQ(Edit("rivers.xml", turn), 0) << Output();
    EXPECT_EQ(Reported(Output(), "panel-message"), "set direction 4") << Output();
    EXPECT_EQ(ReadText(dir / "rivers.xml"), riverModel.document().Text());
    EXPECT_EQ(Shell("'" KESTROV_BINARY "' check rivers.xml >check.txt 2>&1"), 0)
        << ReadText(dir / "check.txt");
}

TEST_F(EditorWindowTest, TheCheckersProblemsAreRingedOnTheirCells) {
    fs::copy_file(fs::path(KESTROV_FIXTURES_DIR) / "editor" / "two-faults.xml", dir / "faults.xml");
    ASSERT_EQ(Edit("faults.xml", "wait 5\nscreenshot faults.bmp\nreport problem-cells\n"), 0) << Output();
    EXPECT_EQ(Reported(Output(), "problem-cells"), "1,2:error 3,0:error");
    const Bitmap image = Bitmap::Read(dir / "faults.bmp");
    ASSERT_EQ(image.width, static_cast<int>(kWidth));
    const int2 size{5, 5};
    // The ring passes just outside the chip, above and left of the cell's centre.
    auto ringed = [&](int2 cell) {
        const EditorRect rect = layout.Cell(size, cell);
        const float radius = 0.44f * (rect.w + 14);
        int hits = 0;
        for (int d = -2; d <= 2; ++d) {
            hits += image.Near(static_cast<int>(rect.cx()) + d, static_cast<int>(rect.cy() - radius),
                               0xE53935, 40);
            hits += image.Near(static_cast<int>(rect.cx() - radius), static_cast<int>(rect.cy()) + d,
                               0xE53935, 40);
        }
        return hits;
    };
    EXPECT_GE(ringed(int2{1, 2}), 8);
    EXPECT_GE(ringed(int2{3, 0}), 8);
    for (int2 clean : {int2{0, 0}, int2{4, 4}, int2{2, 1}}) EXPECT_EQ(ringed(clean), 0) << clean.ToString();
}

// A tutorial's actions are listed in the extras tab by class and details, in the script's order.
TEST_F(EditorWindowTest, TheTutorialsActionsAreListedByTheirDetails) {
    fs::copy_file(fs::path(KESTROV_CONTENT_DIR) / "levels" / "001.xml", dir / "tutorial.xml");
    ASSERT_EQ(Edit("tutorial.xml", "wait 5\n" + Click(layout.Tab(TabIndex("extras"))) +
                                       "wait 2\nreport dialogue-actions\nreport tab\n"),
              0)
        << Output();
    EXPECT_EQ(Reported(Output(), "tab"), "extras");
    const std::string listed = Reported(Output(), "dialogue-actions");
    ASSERT_NE(listed, "none") << Output();
    // Level 1's tutorial speaks, shows the first move with the hand and waits for it.
    const size_t say = listed.find("ActionSay: "), wait = listed.find("ActionWaitNextMove");
    ASSERT_NE(say, std::string::npos) << listed;
    ASSERT_NE(wait, std::string::npos) << listed;
    EXPECT_LT(say, wait) << listed;
}

// A tutorial made in the dialogue panel of a new level: settings (texts under "swap"), the hand
// over two cells picked on the field, a localized speech; saved, it checks clean, and `kestrov
// play` started by `p` speaks the phrase with the hand over the cells.
TEST_F(EditorWindowTest, ATutorialIsMadeInThePanelAndSpokenInPlay) {
    const int2 size{7, 7};
    const EditorRect area =
        DialoguePanel::Area(layout, EditorLayout::Entries(catalogue, TabIndex("extras")).size());
    // The classes to add, in the panel's (name) order, from the first: AddBomb, Character, Delay,
    // Helper, HighlightSlots, LimitInteraction, Say, Settings, WaitNextMove.
    std::string script = "wait 5\n" + Click(layout.Tab(TabIndex("extras")));
    script += Click(DialoguePanel::AddPrevious(area)) + Click(DialoguePanel::AddPrevious(area));
    script += Click(DialoguePanel::AddButton(area)) + "report dialogue\n";
    // The key path: the last of the phrases' paths, "swap", one step back from none.
    script += Click(DialoguePanel::ParameterPrevious(area, 4));
    for (int i = 0; i < 4; ++i) script += Click(DialoguePanel::AddPrevious(area));
    script += Click(DialoguePanel::AddButton(area)) + "report dialogue\n";
    script += Click(DialoguePanel::PickButton(area, 0));
    script += Click(layout.Cell(size, int2{1, 1})) + Click(layout.Cell(size, int2{2, 1}));
    script += "screenshot picking.bmp\n" + Click(DialoguePanel::PickButton(area, 0));
    for (int i = 0; i < 3; ++i) script += Click(DialoguePanel::AddNext(area));
    script += Click(DialoguePanel::AddButton(area)) + "report dialogue\n";
    // Localized, then the phrase keys under "swap" in order: goal, hello.
    script += Click(DialoguePanel::ParameterNext(area, 1));
    script += Click(DialoguePanel::ParameterNext(area, 2)) + Click(DialoguePanel::ParameterNext(area, 2));
    script += "report dialogue-script\nreport problems\nreport view\n";
    script += "key s\nwait 2\nreport saved\nscreenshot dialogue.bmp\n";
    script += "key p\nwait-until play ended:0 20000\nreport play\n";
    ASSERT_EQ(
        Edit("tutorial.xml", script, "",
             HeadlessPlay("wait-until dialogue speech 900\nreport speech\nwait 60\nreport hand\nquit\n")),
        0)
        << Output();
    const std::string output = Output();
    EXPECT_NE(output.find("dialogue 1 ActionSettings added ActionSettings"), std::string::npos) << output;
    EXPECT_NE(output.find("dialogue 2 ActionHelper added ActionHelper"), std::string::npos) << output;
    EXPECT_NE(output.find("dialogue 3 ActionSay added ActionSay"), std::string::npos) << output;
    const std::string written =
        "<actions>\n"
        "<ActionSettings mBooster=\"1\" sBooster=\"1\" rollback=\"1\" hints=\"1\" keyPath=\"swap\"/>\n"
        "<ActionHelper slots=\"(1, 1);(2, 1)\" looping=\"0\" autohide=\"1\"/>\n"
        "<ActionSay corner=\"0\" localized=\"1\" key=\"hello\"/>\n"
        "</actions>";
    std::string oneLine = written;
    std::replace(oneLine.begin(), oneLine.end(), '\n', ' ');
    EXPECT_EQ(Reported(output, "dialogue-script"), oneLine);
    EXPECT_EQ(Reported(output, "problems"), "0");
    // Picking cells painted nothing.
    EXPECT_EQ(Reported(output, "view"), "C,C,C,C,C,C,C/C,C,C,C,C,C,C/C,C,C,C,C,C,C/C,C,C,C,C,C,C/"
                                        "C,C,C,C,C,C,C/C,C,C,C,C,C,C/C,C,C,C,C,C,C");

    // The saved file holds the script as written and checks clean.
    auto document = Kestrov::Editor::LevelDocument::Open(dir / "tutorial.xml");
    ASSERT_TRUE(document) << document.error();
    auto& extensions = document.value().design.extensions;
    ASSERT_EQ(extensions.size(), 1u);
    EXPECT_EQ(extensions[0].type, "Dialogue");
    EXPECT_EQ(extensions[0]["actions"].Text, written);
    EXPECT_EQ(Shell("'" KESTROV_BINARY "' check tutorial.xml >check.txt 2>&1"), 0) << ReadText(dir / "check.txt");

    // `kestrov play` on it: Kes says hello, the hand over the picked cells.
    EXPECT_EQ(Reported(output, "play"), "ended:0") << output;
    EXPECT_EQ(Reported(output, "speech"), "Hi, I am Kes! Let me show you around.") << output;
    const std::string hand = Reported(output, "hand");
    EXPECT_TRUE(hand == "1 1" || hand == "2 1") << output;

    // While picking, the helper's cells are ringed on the field, no other cell.
    const Bitmap image = Bitmap::Read(dir / "picking.bmp");
    ASSERT_EQ(image.width, static_cast<int>(kWidth));
    auto ringed = [&](int2 cell) {
        const EditorRect rect = layout.Cell(size, cell);
        const float radius = 0.44f * (rect.w + 14);
        int hits = 0;
        for (int d = -2; d <= 2; ++d)
            hits += image.Near(static_cast<int>(rect.cx()) + d, static_cast<int>(rect.cy() - radius), 0x4DD0E1, 40);
        return hits;
    };
    EXPECT_GE(ringed(int2{1, 1}), 4);
    EXPECT_GE(ringed(int2{2, 1}), 4);
    EXPECT_EQ(ringed(int2{4, 4}), 0);
}

// A speech that is no phrase key, typed in the dialogue panel: Backspace mends a typo, Enter sets
// it, escape leaves a second typing as it was, undo and redo step over it; saved, `kestrov play`
// says it.
TEST_F(EditorWindowTest, ASpeechIsTypedInThePanelAndSaidInPlay) {
    const EditorRect area =
        DialoguePanel::Area(layout, EditorLayout::Entries(catalogue, TabIndex("extras")).size());
    auto type = [](const std::string& text) {
        std::string lines;
        for (char c : text)
            lines += c == ' '   ? "key space\n"
                     : c == '<' ? "key backspace\n"
                                : "key " + std::string(1, c) + "\n";
        return lines + "wait 1\n";
    };
    // ActionSay is three classes back from the first (AddBomb): WaitNextMove, Settings, Say. It is
    // added not localized: corner, localized, text.
    std::string script = "wait 5\n" + Click(layout.Tab(TabIndex("extras")));
    for (int i = 0; i < 3; ++i) script += Click(DialoguePanel::AddPrevious(area));
    script += Click(DialoguePanel::AddButton(area)) + "report dialogue\n";
    // Typed keys that are the editor's own (s saves, z undoes, p plays) go into the text.
    script +=
        Click(DialoguePanel::TypeButton(area, 2)) + type("Swap two sweets, pz<<<<!") + "key enter\nwait 2\n";
    script += "report dialogue-script\nreport modified\n";
    script += Click(DialoguePanel::TypeButton(area, 2)) + type(" more") + "back\nwait 2\n";
    script += "report dialogue-script\nreport dialogue\n";
    script += "key z\nwait 2\nreport dialogue-script\nkey y\nwait 2\nscreenshot speech.bmp\n";
    script += "key s\nwait 2\nkey p\nwait-until play ended:0 20000\nreport play\nreport problems\n";
    ASSERT_EQ(
        Edit("speech.xml", script, "", HeadlessPlay("wait-until dialogue speech 900\nreport speech\nquit\n")),
        0)
        << Output();
    const std::string output = Output();
    EXPECT_NE(output.find("dialogue 1 ActionSay added ActionSay"), std::string::npos) << output;
    const std::string typed =
        "<actions> <ActionSay corner=\"0\" localized=\"0\" text=\"Swap two sweets!\"/> </actions>";
    const std::string empty = "<actions> <ActionSay corner=\"0\" localized=\"0\" text=\"\"/> </actions>";
    // Set on Enter (and nothing saved by the "s" typed), kept on escape, undone, redone.
    std::vector<std::string> scripts;
    for (size_t at = output.find("dialogue-script "); at != std::string::npos;
         at = output.find("dialogue-script ", at + 1))
        scripts.push_back(output.substr(at + 16, output.find('\n', at) - at - 16));
    ASSERT_EQ(scripts.size(), 3u) << output;
    EXPECT_EQ(scripts[0], typed);
    EXPECT_EQ(scripts[1], typed);
    EXPECT_EQ(scripts[2], empty);
    EXPECT_EQ(Reported(output, "modified"), "1") << output;
    EXPECT_EQ(Reported(output, "dialogue"), "1 ActionSay text left as it was") << output;
    EXPECT_EQ(Reported(output, "problems"), "0") << output;

    auto document = Kestrov::Editor::LevelDocument::Open(dir / "speech.xml");
    ASSERT_TRUE(document) << document.error();
    ASSERT_EQ(document.value().design.extensions.size(), 1u);
    EXPECT_EQ(document.value().design.extensions[0]["actions"].Text,
              "<actions>\n<ActionSay corner=\"0\" localized=\"0\" text=\"Swap two sweets!\"/>\n</actions>");
    EXPECT_EQ(Reported(output, "play"), "ended:0") << output;
    EXPECT_EQ(Reported(output, "speech"), "Swap two sweets!") << output;
}

// Turned deep in the property panel, a new level gets its rows above the window as cells with the
// generators on top; it checks clean and the automatic player plays it in `kestrov play`.
TEST_F(EditorWindowTest, ADeepLevelMadeInThePanelIsPlayed) {
    using Kestrov::Editor::PropertyPanel;
    using Kestrov::Editor::PropertySheet;
    Kestrov::Editor::EditorModel model(Kestrov::Editor::LevelDocument::New(7, 7), catalogue);
    PropertySheet sheet(model);
    const size_t deep = sheet.Find("deep");
    ASSERT_LT(deep, PropertyPanel::RowsShown(layout));
    std::string script = "wait 5\nkey i\nwait 2\n" + Click(PropertyPanel::Row(layout, deep)) +
                         "key backspace\nkey 1\nkey enter\nwait 2\nkey i\nwait 2\n";
    // Ice on a row above the window, and a goal to collect it: the window follows it.
    script += Click(layout.Tab(TabIndex("blocks"))) + Click(layout.Entry(EntryIndex("blocks", "Ice")));
    script += Click(layout.Cell(int2{7, 12}, int2{3, 9}));
    script += Click(layout.Tab(TabIndex("goals"))) + Click(layout.Entry(EntryIndex("goals", "CollectIce")));
    script += "report panel-message\nreport view\nreport problems\nscreenshot deep.bmp\nkey s\nwait 2\n";
    script += "key a\nwait-until play ended:0 20000\nreport play\n";
    ASSERT_EQ(Edit("deep.xml", script, "",
                   HeadlessPlay("wait-until page Field 900\nwait 600\nreport moves\nquit\n")),
              0)
        << Output();
    const std::string output = Output();
    EXPECT_EQ(Reported(output, "panel-message"), "set deep 1") << output;
    std::string row = "C,C,C,C,C,C,C", view = row;
    for (int i = 1; i < 12; ++i) view += "/" + (i == 2 ? std::string("C,C,C,I,C,C,C") : row);
    EXPECT_EQ(Reported(output, "view"), view) << output;
    EXPECT_EQ(Reported(output, "problems"), "0") << output;

    auto document = Kestrov::Editor::LevelDocument::Open(dir / "deep.xml");
    ASSERT_TRUE(document) << document.error();
    const auto& design = document.value().design;
    EXPECT_TRUE(design.deep);
    EXPECT_EQ(design.slots.size(), 7u * 12u);
    for (const auto& slot : design.slots)
        EXPECT_EQ(slot.HasContent("Generator"), slot.position.y == 11) << slot.position.ToString();
    EXPECT_EQ(Shell("'" KESTROV_BINARY "' check deep.xml >check.txt 2>&1"), 0) << ReadText(dir / "check.txt");
    EXPECT_EQ(Reported(output, "play"), "ended:0") << output;
    const std::string moves = Reported(output, "moves");
    ASSERT_FALSE(moves.empty()) << output;
    EXPECT_LT(std::stoi(moves), 20) << output;
}

// The wheel over the property panel scrolls a generator's long page to its end, where the cell's
// walls stand; a wall typed there is saved and drawn under the cell.
TEST_F(EditorWindowTest, TheWheelScrollsThePanelToTheCellsWalls) {
    using Kestrov::Editor::PropertyPanel;
    using Kestrov::Editor::PropertySheet;
    fs::copy_file(fs::path(KESTROV_CONTENT_DIR) / "levels" / "060.xml", dir / "walls.xml");
    Kestrov::Engine::World world(1);
    Kestrov::Engine::WorldScope scope(world);
    Kestrov::App::SimScene scene;
    ASSERT_TRUE(scene.Build(catalogue));
    auto opened = Kestrov::Editor::LevelDocument::Open(dir / "walls.xml");
    ASSERT_TRUE(opened) << opened.error();
    Kestrov::Editor::EditorModel model(std::move(opened).value(), catalogue);
    const int2 size = model.design().area().size, generator{0, 7};
    PropertySheet sheet(model);
    sheet.page = PropertySheet::Page::Cell;
    sheet.cell = generator;
    // A window less tall than the default, as on a laptop.
    const EditorLayout layout{kWidth, 500};
    const size_t rows = sheet.Properties().size() + 1, shown = PropertyPanel::RowsShown(layout);
    ASSERT_GE(rows, shown + 2) << "the generator's page fits the panel";
    const size_t wall = sheet.Find("h", "Wall");
    ASSERT_NE(wall, PropertySheet::npos);
    const size_t last = rows - shown;

    const EditorRect panel = layout.Right();
    std::string script = "wait 5\nkey i\nwait 2\nkey 3\nwait 2\n" + Click(layout.Cell(size, generator));
    script += "move " + std::to_string(static_cast<int>(panel.cx())) + " " +
              std::to_string(static_cast<int>(panel.cy())) + "\n";
    script += "wheel -1\nwait 2\nreport panel-rows\nwheel 5\nwait 2\nreport panel-rows\n";
    script += "wheel -100\nwait 2\nreport panel-rows\n";
    script += Click(PropertyPanel::Row(layout, wall - last)) + "key backspace\nkey 1\nkey enter\nwait 2\n";
    script += "report panel-message\nreport properties\n";
    // Another cell chosen, so its ring leaves the wall clear.
    script += Click(layout.Cell(size, int2{4, 4})) + "screenshot wall.bmp\nkey s\nwait 2\n";
    ASSERT_EQ(Edit("walls.xml", script, "--size 1100x500"), 0) << Output();
    const std::string output = Output();
    std::vector<std::string> reports;
    for (size_t at = output.find("panel-rows "); at != std::string::npos;
         at = output.find("panel-rows ", at + 1))
        reports.push_back(output.substr(at + 11, output.find('\n', at) - at - 11));
    const std::string tail = " " + std::to_string(shown) + " " + std::to_string(rows);
    EXPECT_EQ(reports, (std::vector<std::string>{"1" + tail, "0" + tail, std::to_string(last) + tail}))
        << output;
    EXPECT_EQ(Reported(output, "panel-message"), "set h 1") << output;
    EXPECT_NE(Reported(output, "properties").find("Wall.h=1"), std::string::npos) << output;

    auto saved = Kestrov::Editor::LevelDocument::Open(dir / "walls.xml");
    ASSERT_TRUE(saved) << saved.error();
    const Kestrov::Level::SlotExtension* entry = nullptr;
    for (const auto& extension : saved.value().design.extensions)
        if (extension.type == "Wall") entry = extension.GetSlot(generator);
    ASSERT_NE(entry, nullptr);
    const auto* under = Kestrov::Level::LevelParameter::Find(entry->parameters, "h");
    ASSERT_NE(under, nullptr);
    EXPECT_TRUE(under->Bool());
    // The wall's yellow bar along the cell's bottom edge, and none under the cell below it.
    const Bitmap image = Bitmap::Read(dir / "wall.bmp");
    auto yellowUnder = [&](int2 at) {
        const EditorRect cell = layout.Cell(size, at);
        int hits = 0;
        for (int x = static_cast<int>(cell.x) + 3; x < static_cast<int>(cell.x + cell.w) - 3; ++x)
            hits += image.Near(x, static_cast<int>(cell.y + cell.h) - 2, 0xFFD54F, 40);
        return hits;
    };
    EXPECT_GE(yellowUnder(generator), static_cast<int>(layout.Cell(size, generator).w / 2));
    EXPECT_EQ(yellowUnder(int2{0, 6}), 0);
}

// The palette's longest list scrolls, by the wheel over it and by "]", to its last prototype,
// which then paints.
TEST_F(EditorWindowTest, ThePaletteScrollsToItsLastPrototype) {
    size_t tab = 0, most = 0;
    for (size_t t = 0; t < EditorLayout::Tabs().size(); ++t) {
        const size_t count = EditorLayout::Entries(catalogue, t).size();
        if (count > most && EditorLayout::Tabs()[t] != "goals" && EditorLayout::Tabs()[t] != "rules" &&
            EditorLayout::Tabs()[t] != "bonuses" && EditorLayout::Tabs()[t] != "extras") {
            tab = t;
            most = count;
        }
    }
    // A window less tall than the default, as on a laptop.
    const EditorLayout layout{kWidth, 600};
    const size_t shown = layout.EntriesShown();
    ASSERT_GT(most, shown) << "no tab holds more prototypes than the palette shows";
    const std::string last = EditorLayout::Entries(catalogue, tab).back();
    const size_t rows = most - shown;
    const int2 size{7, 7};
    const EditorRect firstEntry = layout.Entry(0);
    // Half the way by the wheel (down is negative), the rest and some more by the key.
    std::string script = "wait 5\n" + Click(layout.Tab(tab));
    script += "move " + std::to_string(static_cast<int>(firstEntry.cx())) + " " +
              std::to_string(static_cast<int>(firstEntry.cy())) + "\n";
    script += "wheel -" + std::to_string(rows / 2) + "\nwait 2\nreport palette\n";
    for (size_t i = 0; i < rows - rows / 2 + 2; ++i) script += "key ]\nwait 1\n";
    script += "report palette\nscreenshot scrolled.bmp\n";
    script += Click(layout.Entry(shown - 1)) + Click(layout.Cell(size, int2{3, 3}));
    script += "key s\nwait 2\n";
    ASSERT_EQ(Edit("scrolled.xml", script, "--size 1100x600"), 0) << Output();
    const std::string output = Output();
    // The wheel's report comes first, the keys' last.
    const size_t firstReport = output.find("palette ");
    ASSERT_NE(firstReport, std::string::npos) << output;
    EXPECT_EQ(output.substr(firstReport, output.find('\n', firstReport) - firstReport),
              "palette " + std::to_string(rows / 2) + " " + std::to_string(shown) + " " + std::to_string(most));
    EXPECT_EQ(Reported(output, "palette"),
              std::to_string(rows) + " " + std::to_string(shown) + " " + std::to_string(most));

    auto document = Kestrov::Editor::LevelDocument::Open(dir / "scrolled.xml");
    ASSERT_TRUE(document) << document.error();
    bool painted = false;
    for (const auto& slot : document.value().design.slots)
        if (slot.position == int2{3, 3}) painted = slot.HasContent(last);
    for (const auto& big : *document.value().design.bigObjects) painted |= big.content.name == last;
    EXPECT_TRUE(painted) << last << " is not on (3, 3)";
}

// `p` plays the level without the automatic player: after ten seconds of play no move was made.
TEST_F(EditorWindowTest, PPlaysTheLevelWithoutTheAutomaticPlayer) {
    ASSERT_EQ(Edit("plain.xml", "wait 5\nkey p\nwait-until play ended:0 20000\nreport play\nreport status\n",
                   "", HeadlessPlay("wait-until page Field 900\nwait 600\nreport moves\nquit\n")),
              0)
        << Output();
    const std::string output = Output();
    EXPECT_EQ(Reported(output, "status"), "playing it in kestrov play") << output;
    EXPECT_EQ(Reported(output, "play"), "ended:0") << output;
    EXPECT_NE(output.find("page Field\n"), std::string::npos) << output;
    EXPECT_EQ(Reported(output, "moves"), "20") << output;
}

}  // namespace
