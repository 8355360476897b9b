/*
 * Checks the level catalogue from start-up to the choice of a level. A component reads the
 * documents over several frames, orders them by number and renumbers them from one, keeping each
 * only preloaded. Selecting a level then loads its design in full, draws a seed and shows a page,
 * while replaceable hooks decide about lives, resumed sessions, test sessions and automatic
 * players. The fixture gives each test its own world, a content folder and a copy of the log, and
 * hooks or preferences that affect start-up must be set before the catalogue is created.
 */
#include "BuildPaths.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/World.h"
#include "level/HeadlessPageSwitcher.h"
#include "level/InitialItem.h"
#include "level/LevelAssistant.h"
#include "level/Project.h"

using namespace Kestrov;
using Level::LevelAssistant;
using Level::LevelDesign;
using Level::Project;

namespace {

// Builds a complete document in which just the number, the moves and the slot content vary. Since
// the catalogue renumbers levels, the moves serve as the mark that tells which document a design
// came from.
std::string Document(int number, int moves, const std::string& slots = "") {
    return "<level type=\"MatchThreeSwapRule\" bonus=\"\" number=\"" + std::to_string(number) +
           "\" deep=\"0\" deepHeight=\"12\" color=\"4\" size=\"(6, 6)\" star1=\"1\" star2=\"2\" star3=\"3\" "
           "moves=\"" +
           std::to_string(moves) + "\" path=\"\"><parameters/><goals/><extensions/><slots>" + slots +
           "</slots></level>";
}

class LevelAssistantTest : public ::testing::Test {
protected:
    // The log subscription comes first so that messages from loading are captured too. The shared
    // fixture folder is the default, and a test can replace it before it creates the catalogue.
    void SetUp() override {
        logged = world.log().Subscribe(
            [this](Engine::LogType, const std::string& text) { lines.push_back(text); });
        UseFolder(std::filesystem::path(KESTROV_FIXTURES_DIR) / "levels" / "numbered");
    }
    void TearDown() override {
        // The path stays empty unless a test wrote its own documents, so the fixture folder of the
        // source tree is never removed.
        if (!temporary.empty()) std::filesystem::remove_all(temporary);
    }
    void UseFolder(const std::filesystem::path& root) { world.resources().SetRoot(root); }
    // A content folder of its own with these documents in "Levels" (file names in order).
    void UseDocuments(const std::vector<std::string>& documents) {
        // Naming the folder after the running test keeps the tests of this fixture apart.
        // Leftovers of an earlier run are deleted first, because an extra document would shift the
        // numbering.
        temporary = std::filesystem::temp_directory_path() /
                    ("kestrov-levels-" +
                     std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(temporary);
        std::filesystem::create_directories(temporary / "Levels");
        for (size_t i = 0; i < documents.size(); ++i) {
            char name[32];
            // Zero padding makes the name order equal the vector order: index 1 becomes "001.xml",
            // the name that the bad-document test looks for.
            std::snprintf(name, sizeof name, "%03zu.xml", i);
            // The unnamed stream is destroyed at the end of the statement, which flushes and
            // closes the file before anything reads the folder.
            std::ofstream(temporary / "Levels" / name) << documents[i];
        }
        UseFolder(temporary);
    }
    // Creates the component and runs the world until loading ends or the limit is reached. A
    // timeout is recorded with EXPECT, since the ASSERT macros need a function returning void, so
    // the caller still receives the pointer.
    LevelAssistant* Catalogue() {
        auto* catalogue = Engine::GameObject::Create("Levels")->AddComponent<LevelAssistant>();
        EXPECT_TRUE(world.RunUntil([&] { return catalogue->loaded; }, 5));
        return catalogue;
    }
    Level::HeadlessPageSwitcher& Pages() {
        return static_cast<Level::HeadlessPageSwitcher&>(Level::PageSwitcher::main());
    }
    // Compares whole lines, so a message with anything added before or after it does not count.
    bool Logged(const std::string& text) const {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }

    Engine::World world{5};
    // Members are destroyed in reverse order, so this connection goes before the world whose log
    // it belongs to.
    Engine::ScopedConnection logged;
    std::vector<std::string> lines;
    std::filesystem::path temporary;
};

TEST_F(LevelAssistantTest, DocumentsNumberedFiveTwoNineBecomeLevelsOneTwoThree) {
    LevelAssistant* catalogue = Catalogue();
    ASSERT_EQ(catalogue->designs.size(), 3u);
    // The documents carry their old number in the moves (10 + number).
    const int moves[] = {12, 15, 19};
    // Sorting 5, 2, 9 gives 2, 5, 9, so new level 1 has 12 moves, level 2 has 15 and level 3 has
    // 19.
    for (int number = 1; number <= 3; ++number) {
        auto design = catalogue->GetDesign(number);
        ASSERT_NE(design, nullptr);
        EXPECT_EQ(design->number, number);
        EXPECT_FALSE(design->IsLoaded()) << "only preloaded at start-up";
        auto full = design->Load();
        ASSERT_TRUE(full.ok());
        EXPECT_EQ(full.value().movesCount, moves[number - 1]);
    }
    // Numbers start at one and end at the count, and a number on either side gives null instead of
    // a neighbouring level.
    EXPECT_EQ(catalogue->GetDesign(0), nullptr);
    EXPECT_EQ(catalogue->GetDesign(4), nullptr);
    EXPECT_EQ(Pages().shown(), std::vector<std::string>{"LaunchMenu"});
}

// The loader is stepped by hand: unloaded at creation, still unloaded after one frame, done after
// the second. A loader that did all its work at once would fail the first two checks.
TEST_F(LevelAssistantTest, LoadingWaitsAFrameFirstAndYieldsWhileItWorks) {
    auto* catalogue = Engine::GameObject::Create("Levels")->AddComponent<LevelAssistant>();
    EXPECT_FALSE(catalogue->loaded) << "nothing happens in the frame of creation";
    world.RunFrames(1);
    EXPECT_FALSE(catalogue->loaded) << "the first document is granted a frame of its own";
    world.RunFrames(1);
    EXPECT_TRUE(catalogue->loaded);
}

TEST_F(LevelAssistantTest, EqualNumbersGetConsecutiveLevelsAndGapsClose) {
    // Sorted, the numbers are 7, 7, 40, 1000, which become 1 to 4. The document with 4 moves had
    // number 1000 and must come last. The order of the two sevens is not checked.
    UseDocuments({Document(40, 1), Document(7, 2), Document(7, 3), Document(1000, 4)});
    LevelAssistant* catalogue = Catalogue();
    ASSERT_EQ(catalogue->designs.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(catalogue->designs[i]->number, i + 1);
    EXPECT_EQ(catalogue->GetDesign(4)->Load().value().movesCount, 4);
}

TEST_F(LevelAssistantTest, ABadDocumentIsLeftOutAndNamed) {
    // The middle document is cut off inside its opening tag. Its neighbours must still load, so
    // one failure does not end the whole run.
    UseDocuments({Document(1, 5), "<level number=\"2\"", Document(3, 7)});
    LevelAssistant* catalogue = Catalogue();
    EXPECT_EQ(catalogue->designs.size(), 2u);
    bool named = false;
    // Searching for the file name alone leaves the wording of the message free to change.
    for (const auto& line : lines) named |= line.find("001.xml") != std::string::npos;
    EXPECT_TRUE(named);
}

TEST_F(LevelAssistantTest, SelectingLoadsTheDesignDrawsASeedAndShowsThePopup) {
    LevelAssistant* catalogue = Catalogue();
    // Holding this pointer keeps the preloaded design alive after the catalogue replaces it, so
    // the test can show that loading did not alter it.
    auto preloaded = catalogue->GetDesign(2);
    LevelAssistant::SelectDesign(2);
    // The seed has to be read before the second selection, which overwrites it.
    const int firstSeed = Project::randomSeed();
    auto selected = LevelDesign::selected();
    ASSERT_NE(selected, nullptr);
    EXPECT_TRUE(selected->IsLoaded());
    // This compares pointers: the catalogue and the selection must share one object, not two equal
    // ones.
    EXPECT_EQ(selected, catalogue->GetDesign(2)) << "the loaded design replaces the preloaded one";
    EXPECT_EQ(selected->number, 2);
    EXPECT_EQ(selected->movesCount, 15);
    EXPECT_FALSE(preloaded->IsLoaded());
    EXPECT_EQ(Pages().GetCurrentPage(), "LevelSelectedPopup");

    LevelAssistant::SelectDesign(2);
    EXPECT_NE(Project::randomSeed(), firstSeed) << "every selection draws a new seed";
    EXPECT_EQ(LevelDesign::selected(), selected) << "a loaded design is not loaded again";
}

// The seed and the number of shown pages are noted beforehand, so a selection that returned only
// after drawing a seed or switching the page would be caught.
TEST_F(LevelAssistantTest, SelectingWhileAPanelAnimatesDoesNothing) {
    Catalogue();
    Pages().SetAnimating(1);
    const int seed = Project::randomSeed();
    const size_t shown = Pages().shown().size();
    LevelAssistant::SelectDesign(1);
    EXPECT_EQ(LevelDesign::selected(), nullptr);
    EXPECT_EQ(Project::randomSeed(), seed);
    EXPECT_EQ(Pages().shown().size(), shown);
}

TEST_F(LevelAssistantTest, ANumberOutsideTheCatalogueShowsMoreLevels) {
    Catalogue();
    for (int number : {0, 4, -1}) {
        // Selecting a real level first makes the selection non-null, so the null found afterwards
        // proves that the bad number cleared it.
        LevelAssistant::SelectDesign(1);
        LevelAssistant::SelectDesign(number);
        EXPECT_EQ(LevelDesign::selected(), nullptr) << number;
        EXPECT_EQ(Pages().GetCurrentPage(), "MoreLevels") << number;
    }
}

TEST_F(LevelAssistantTest, WithoutLivesTheDesignIsStillSelected) {
    Catalogue();
    // A missing life changes only the page that is shown. The design is still loaded and selected,
    // so code behind that page can rely on it.
    LevelAssistant::hooks().hasLife = [] { return false; };
    LevelAssistant::SelectDesign(3);
    ASSERT_NE(LevelDesign::selected(), nullptr);
    EXPECT_TRUE(LevelDesign::selected()->IsLoaded());
    EXPECT_EQ(Pages().GetCurrentPage(), "NotEnoughLifes");
}

TEST_F(LevelAssistantTest, ADesignThatDoesNotLoadIsNotOffered) {
    // The opening tag preloads, the body does not parse as a level.
    UseDocuments({Document(1, 5, "<slot position=\"nowhere\"/>")});
    LevelAssistant* catalogue = Catalogue();
    ASSERT_EQ(catalogue->designs.size(), 1u);
    // The catalogue accepts the document because preloading looks no further than the opening tag.
    // The fault shows up only here, and the launch menu stays the current page.
    LevelAssistant::SelectDesign(1);
    EXPECT_EQ(LevelDesign::selected(), nullptr);
    EXPECT_EQ(Pages().GetCurrentPage(), "LaunchMenu");
    bool logged = false;
    // A match at position 0 makes this a prefix test, leaving the parser's reason after the colon
    // open.
    for (const auto& line : lines) logged |= line.rfind("Level 1 cannot be loaded: ", 0) == 0;
    EXPECT_TRUE(logged);
}

TEST_F(LevelAssistantTest, AResumedSessionReplacesTheLaunchMenu) {
    int resumed = 0;
    // The hook is asked during start-up, so it is set before the catalogue exists. It returns true
    // from its first call, and the counter proves that it is asked just once.
    LevelAssistant::hooks().resumeSession = [&] { return ++resumed > 0; };
    Catalogue();
    EXPECT_EQ(resumed, 1);
    EXPECT_TRUE(Pages().shown().empty());
}

TEST_F(LevelAssistantTest, TheTestKeysStartALevelOnceAndAttachTheAutomaticPlayer) {
    // Both keys are read at start-up and removed there, so a later start would go the normal way.
    // They have to be stored before the catalogue is created.
    world.preferences().SetInt(LevelAssistant::kTestLevelKey, 3);
    world.preferences().SetInt(LevelAssistant::kTestLevelAIKey, 1);
    std::vector<std::shared_ptr<LevelDesign>> started;
    LevelAssistant::hooks().startSession = [&](std::shared_ptr<LevelDesign> design) {
        started.push_back(design);
    };
    Catalogue();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0]->number, 3);
    EXPECT_TRUE(started[0]->IsLoaded());
    EXPECT_EQ(LevelDesign::selected(), started[0]);
    EXPECT_FALSE(world.preferences().HasKey(LevelAssistant::kTestLevelKey)) << "one-shot";
    EXPECT_FALSE(world.preferences().HasKey(LevelAssistant::kTestLevelAIKey)) << "one-shot";
    EXPECT_TRUE(Pages().shown().empty());

    // No automatic player suits yet: the level start says so.
    Project::onLevelStart().Invoke();
    EXPECT_TRUE(Logged("AI player is not implemented for this kind of levels"));
    // Clearing the delegates drops the handler added for the automatic player. The captured lines
    // are emptied as well, or the message from the first start would be found again.
    Project::ClearDelegates();
    lines.clear();
    Project::onLevelStart().Invoke();
    EXPECT_FALSE(Logged("AI player is not implemented for this kind of levels")) << "gone with the level";
}

TEST_F(LevelAssistantTest, RunAIStartsTheSuitablePlayerAtEveryStartOfTheLevel) {
    int players = 0;
    // The hook reports through its result whether a player was started. True suppresses the "not
    // implemented" message.
    LevelAssistant::hooks().startAIPlayer = [&] { return ++players > 0; };
    LevelAssistant::RunAI();
    EXPECT_EQ(players, 0) << "nothing before the level starts";
    // RunAI only registers a handler, and that handler survives being called: two starts of the
    // level give two players.
    Project::onLevelStart().Invoke();
    Project::onLevelStart().Invoke();
    EXPECT_EQ(players, 2);
    EXPECT_FALSE(Logged("AI player is not implemented for this kind of levels"));
}

// A default-constructed item must hold zeros, not indeterminate values.
TEST(InitialItemTest, StartsEmpty) {
    Level::InitialItem item;
    EXPECT_EQ(static_cast<int>(item.type), 0);
    EXPECT_EQ(item.initialCount, 0);
}

}  // namespace
