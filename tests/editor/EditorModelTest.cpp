#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "BuildPaths.h"
#include "app/SimScene.h"
#include "editor/DesignView.h"
#include "editor/EditorModel.h"
#include "engine/World.h"

using Kestrov::App::PrototypeCatalogue;
using Kestrov::Editor::EditorModel;
using Kestrov::Editor::LevelDocument;
using Kestrov::Kit::int2;

namespace {

PrototypeCatalogue Catalogue() {
    auto catalogue = PrototypeCatalogue::LoadFile(std::string(KESTROV_CONTENT_DIR) + "/prototypes.xml");
    EXPECT_TRUE(catalogue) << catalogue.error();
    return std::move(catalogue).value();
}

// The codes of one row of the field, left to right, as the character view shows them.
std::string Row(const EditorModel& model, int y) {
    std::string row;
    for (int x = 0; x < model.design().width(); ++x)
        row += (x ? "," : "") +
               Kestrov::Editor::DesignView::CellCode(model.design(), int2{x, y}, model.catalogue());
    return row;
}

}  // namespace

// A document with a teleport without a destination and a river flowing in no direction: both
// problems are on their cells.
TEST(EditorModel, TheCheckersProblemsAreOnTheirCells) {
    const PrototypeCatalogue catalogue = Catalogue();
    auto document = LevelDocument::Open(std::string(KESTROV_FIXTURES_DIR) + "/editor/two-faults.xml");
    ASSERT_TRUE(document) << document.error();
    EditorModel model(std::move(document).value(), catalogue);
    std::set<std::pair<int, int>> cells;
    for (const auto& problem : model.problems()) {
        ASSERT_TRUE(problem.cell) << problem.problem.message;
        cells.insert({problem.cell->x, problem.cell->y});
    }
    EXPECT_EQ(cells, (std::set<std::pair<int, int>>{{1, 2}, {3, 0}}));
    EXPECT_EQ(model.errorCount(), 2);

    // Mending one leaves the other; undoing brings it back.
    ASSERT_TRUE(model.Erase(int2{3, 0}));  // The river goes (the top modifier).
    ASSERT_EQ(model.problems().size(), 1u);
    EXPECT_EQ(*model.problems()[0].cell, (int2{1, 2}));
    ASSERT_TRUE(model.Undo());
    EXPECT_EQ(model.errorCount(), 2);
    // A fault in the document's last cell is found on it too.
    ASSERT_EQ(model.design().slots.back().position, (int2{4, 0}));
    ASSERT_TRUE(model.Paint(int2{4, 0}, "Teleport"));
    ASSERT_EQ(model.errorCount(), 3);
    EXPECT_EQ(*model.problems().back().cell, (int2{4, 0})) << model.problems().back().problem.message;
}

TEST(EditorModel, ToolsChangeCellsAndUndoGivesTheSameText) {
    const PrototypeCatalogue catalogue = Catalogue();
    // The built prototypes give the short names the view shows.
    Kestrov::Engine::World world(1);
    Kestrov::Engine::WorldScope scope(world);
    Kestrov::App::SimScene scene;
    ASSERT_TRUE(scene.Build(catalogue));
    EditorModel model(LevelDocument::New(4, 4), catalogue);
    const std::string start = model.document().Text();
    EXPECT_EQ(Row(model, 0), "C ,C ,C ,C ");

    struct Case {
        const char* what;
        std::function<bool()> change;
        int row;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"a red chip",
         [&] {
             return model.Paint(int2{0, 0}, "SimpleChip", 0);
         },
         0, "C0,C ,C ,C "},
        {"ice",
         [&] {
             return model.Paint(int2{1, 0}, "Ice");
         },
         0, "C0,I ,C ,C "},
        {"a hole",
         [&] {
             return model.ToggleHole(int2{2, 0});
         },
         0, "C0,I ,##,C "},
        {"the hole filled",
         [&] {
             return model.ToggleHole(int2{2, 0});
         },
         0, "C0,I ,C ,C "},
        {"a gummy bear over four cells",
         [&] {
             return model.Paint(int2{2, 1}, "GummyBear");
         },
         1, "C ,C ,gb,gb"},
        {"the ice erased",
         [&] {
             return model.Erase(int2{1, 0});
         },
         0, "C0,C ,C ,C "},
        {"the chip erased",
         [&] {
             return model.Erase(int2{3, 0});
         },
         0, "C0,C ,C ,. "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.change());
        EXPECT_EQ(Row(model, c.row), c.expected);
    }
    // Painting what is there already changes nothing and is no step.
    EXPECT_FALSE(model.Paint(int2{0, 0}, "SimpleChip", 0));
    // A blocker painted again gains a layer.
    ASSERT_TRUE(model.Paint(int2{0, 3}, "Ice"));
    ASSERT_TRUE(model.Paint(int2{0, 3}, "Ice"));
    EXPECT_EQ(model.design().slots.front().block()->FindParameter("layer")->Int(), 2);

    // A river painted again turns a quarter.
    ASSERT_TRUE(model.Paint(int2{1, 3}, "River"));
    ASSERT_TRUE(model.Paint(int2{1, 3}, "River"));
    const auto river = std::find_if(model.design().slots.begin(), model.design().slots.end(),
                                    [](const auto& slot) { return slot.position == int2{1, 3}; });
    EXPECT_EQ(river->GetSlotContent("River")->FindParameter("direction")->Int(), 2);

    // Walls: on, then off again, which leaves no wall list behind.
    ASSERT_TRUE(model.ToggleWall(int2{1, 1}, "h"));
    ASSERT_EQ(model.design().extensions.size(), 1u);
    ASSERT_TRUE(model.ToggleWall(int2{1, 1}, "h"));
    EXPECT_TRUE(model.design().extensions.empty());

    // Attributes and goals.
    EXPECT_TRUE(model.SetMoves(25));
    EXPECT_TRUE(model.AddGoal("CollectIce"));
    EXPECT_TRUE(model.SetGoalCount(0, 3));
    EXPECT_EQ(model.design().goals[0].FindParameter("count")->Int(), 3);
    EXPECT_TRUE(model.SetSize(5, 4));
    EXPECT_EQ(Row(model, 0), "C0,C ,C ,. ,C ");
    EXPECT_FALSE(model.SetSize(5, 4));
    // A taller field takes the generators to its new top row, a lower one back down.
    auto generators = [&](int y) {
        int count = 0;
        for (const auto& slot : model.design().slots)
            count += slot.position.y == y && slot.HasContent("Generator");
        return count;
    };
    const int onTop = generators(3);
    ASSERT_GT(onTop, 0);
    EXPECT_TRUE(model.SetSize(5, 6));
    EXPECT_EQ(generators(3), 0);
    EXPECT_EQ(generators(5), onTop);
    EXPECT_EQ(Row(model, 4), "C ,C ,C ,C ,C ");
    EXPECT_TRUE(model.SetSize(5, 4));
    EXPECT_EQ(generators(3), onTop);

    // Every step undone gives back the very text of the start; redone, the end again.
    const std::string end = model.document().Text();
    int steps = 0;
    while (model.Undo()) ++steps;
    EXPECT_EQ(model.document().Text(), start);
    for (int i = 0; i < steps; ++i) ASSERT_TRUE(model.Redo());
    EXPECT_EQ(model.document().Text(), end);
    // A change after an undo drops what could be redone.
    ASSERT_TRUE(model.Undo());
    ASSERT_TRUE(model.SetMoves(7));
    EXPECT_FALSE(model.CanRedo());
}
