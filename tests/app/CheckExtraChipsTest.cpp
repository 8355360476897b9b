// The checker on levels with teleports, rivers, ingredients and the flood: each problem with its
// line, as an error where the level cannot work and a warning where it only starts slowly.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "app/CheckLevels.h"
#include "app/PrototypeCatalogue.h"
#include "engine/Resources.h"
#include "engine/World.h"

using namespace Kestrov;
using App::CheckProblem;
using Severity = App::CheckProblem::Severity;

namespace {

const std::filesystem::path kFolder =
    std::filesystem::path(KESTROV_FIXTURES_DIR) / "levels" / "broken-extras";

// The expected form of one problem. It has no file field, as the fixture's name comes with the
// parameter and goes only into failure messages.
struct ExtraChipProblem {
    int line;
    Severity severity;
    std::string message;
};

// The parameter pairs a fixture's file name with its problems in the order the checker reports
// them. A new fixture in the folder is tested only once it has an entry in the instantiation
// below.
class CheckExtraChipsTest : public ::testing::TestWithParam<std::pair<std::string, std::vector<ExtraChipProblem>>> {};

TEST_P(CheckExtraChipsTest, ReportsEachProblemWithItsLine) {
    Engine::World world{1};
    auto catalogue = App::PrototypeCatalogue::LoadDefault();
    ASSERT_TRUE(catalogue.ok()) << catalogue.error();
    const auto& [file, expected] = GetParam();
    auto text = Engine::Resources::ReadFile(kFolder / file);
    ASSERT_TRUE(text.has_value()) << file;
    const auto problems = App::CheckLevels(catalogue.value()).CheckText(*text, file);
    // Every reported problem is gathered as text first, so that a wrong count prints the whole
    // list and not just two numbers.
    std::string all;
    for (const auto& p : problems) all += "\n  " + std::to_string(p.line) + ": " + p.message;
    // This has to stop the test: the loop below indexes the problems by the size of the expected
    // list and would run past the end of a shorter one.
    ASSERT_EQ(problems.size(), expected.size()) << file << all;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(problems[i].line, expected[i].line) << problems[i].message;
        EXPECT_EQ(problems[i].severity, expected[i].severity) << problems[i].message;
        EXPECT_EQ(problems[i].message, expected[i].message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, CheckExtraChipsTest,
    ::testing::Values(
        std::pair<std::string, std::vector<ExtraChipProblem>>{
            "extra-cells.xml",
            {{9, Severity::Error, "teleport at (0, 2) leads to (3, 3), which is no cell of the field"},
             {11, Severity::Error, "teleport at (1, 2) leads to its own cell"},
             {12, Severity::Error, "teleport at (2, 2) has no \"target\" cell (a coord)"},
             {16, Severity::Error, "river at (0, 0) flows to (-1, 0), which is off the field or a hole"},
             {18, Severity::Error, "river at (1, 0) flows to (1, 1), which is off the field or a hole"},
             {20, Severity::Error,
              "river at (2, 0) has direction 9; it takes a side number 0 to 7 (0 right, 2 top, 4 left, 6 "
              "bottom)"}}},
        std::pair<std::string, std::vector<ExtraChipProblem>>{
            "extra-goals.xml",
            {{4, Severity::Error,
              "goal \"IngredientsGoal\" needs an IngredientHolder cell to bring ingredients to"},
             {4, Severity::Error,
              "goal \"IngredientsGoal\" asks for 2 ingredients, the level starts with 1 and no generator "
              "makes "
              "more (\"condition_IngredientChip\" 1)"},
             {5, Severity::Warning,
              "goal \"FloodGoal\": no cell starts with a life buoy and no generator makes them; the first "
              "two "
              "appear only after the first move"}}}),
    [](const auto& info) {
        // GoogleTest does not accept dots or hyphens in a parameterised test's name, so
        // "extra-cells.xml" is cut at the dot and loses its hyphen, giving "extracells". Names
        // must stay unique after this.
        std::string name = info.param.first.substr(0, info.param.first.find('.'));
        std::erase(name, '-');
        return name;
    });

}  // namespace
