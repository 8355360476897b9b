// `kestrov check` on a tutorial whose script goes wrong in every way the checker knows: each problem
// is named with the line of its action in the level document; the shipped tutorials are clean.

#include <gtest/gtest.h>

#include "BuildPaths.h"
#include "app/CheckLevels.h"
#include "app/PrototypeCatalogue.h"
#include "engine/Resources.h"
#include "engine/World.h"

namespace Kestrov::App {
namespace {

using Severity = CheckProblem::Severity;

// Each problem is cut down to a pair of line and message, and the whole list is compared at once,
// so a missing, extra or reordered problem fails the test.
TEST(CheckDialogue, EachProblemOfATutorialScriptIsNamedWithItsLine) {
    Engine::World world{1};
    auto catalogue = PrototypeCatalogue::LoadDefault();
    ASSERT_TRUE(catalogue.ok()) << catalogue.error();
    const auto file = std::filesystem::path(KESTROV_FIXTURES_DIR) / "levels" / "dialogue" / "broken-script.xml";
    auto text = Engine::Resources::ReadFile(file);
    ASSERT_TRUE(text.has_value());
    const std::vector<std::pair<int, std::string>> expected{
        {10, "dialogue: <ActionDance> is no dialogue action"},
        {11, "dialogue: <ActionHelper> names cell (5, 5), outside the field"},
        {12, "dialogue: <ActionHighlightSlots> names cell (2, 2), a hole in the field"},
        {13, "dialogue: <ActionSay> speaks \"dialogue/swap/nothing\", which English.xml does not have"},
        {15, "dialogue: <ActionAddBomb> drops \"MegaBomb\", which is no prototype"},
        {16, "dialogue: <ActionAddBomb> drops \"Ice\", which is a block, not a chip"},
        {17, "dialogue: <ActionCharacter> shows \"Owl\", which is no character (the game has \"Kes\")"},
    };
    std::vector<std::pair<int, std::string>> found;
    for (const CheckProblem& problem : CheckLevels(catalogue.value()).CheckText(*text, "broken-script.xml")) {
        // The pairs leave the severity out, so it is checked here, problem by problem.
        EXPECT_EQ(problem.severity, Severity::Error) << problem.message;
        found.emplace_back(problem.line, problem.message);
    }
    EXPECT_EQ(found, expected);
}

TEST(CheckDialogue, TheShippedTutorialsAreClean) {
    Engine::World world{1};
    auto catalogue = PrototypeCatalogue::LoadDefault();
    ASSERT_TRUE(catalogue.ok()) << catalogue.error();
    int tutorials = 0;
    // File names without their extension; the zeros in front are part of the name.
    for (const char* number : {"001", "023", "031", "033", "034", "035", "036", "046", "062"}) {
        const auto file = std::filesystem::path(KESTROV_CONTENT_DIR) / "levels" / (std::string(number) + ".xml");
        auto text = Engine::Resources::ReadFile(file);
        ASSERT_TRUE(text.has_value()) << number;
        // The comparison adds 1 or 0, so a level counts once however many Dialogue extensions it
        // holds.
        tutorials += text->find("exten type=\"Dialogue\"") != std::string::npos;
        // The body runs only when there is a problem, so a clean level adds no failure and a
        // faulty one adds a failure for each problem.
        for (const CheckProblem& problem : CheckLevels(catalogue.value()).CheckText(*text, number))
            ADD_FAILURE() << number << ":" << problem.line << ": " << problem.message;
    }
    // Without this count, a level that had lost its tutorial would still pass as clean. 9 is the
    // length of the list above.
    EXPECT_EQ(tutorials, 9) << "each of these levels carries a tutorial";
}

}  // namespace
}  // namespace Kestrov::App
