#include <gtest/gtest.h>

#include <functional>

#include "BuildPaths.h"
#include "app/SimScene.h"
#include "editor/EditorModel.h"
#include "editor/PropertySheet.h"
#include "engine/World.h"
#include "kit/Content.h"

using Kestrov::App::PrototypeCatalogue;
using Kestrov::Editor::EditorModel;
using Kestrov::Editor::LevelDocument;
using Kestrov::Editor::PropertySheet;
using Kestrov::Kit::int2;
using Kestrov::Level::ItemColor;
using Kestrov::Level::LevelDesign;
using Page = PropertySheet::Page;

namespace {

PrototypeCatalogue SheetCatalogue() {
    auto catalogue = PrototypeCatalogue::LoadFile(std::string(KESTROV_CONTENT_DIR) + "/prototypes.xml");
    EXPECT_TRUE(catalogue) << catalogue.error();
    return std::move(catalogue).value();
}

const Kestrov::Level::SlotContent* ContentAt(const LevelDesign& design, int2 cell, const std::string& name) {
    for (const auto& slot : design.slots)
        if (slot.position == cell) return slot.GetSlotContent(name);
    return nullptr;
}

float ParameterAt(const LevelDesign& design, int2 cell, const std::string& content, const std::string& name) {
    const auto* found = ContentAt(design, cell, content);
    const auto* parameter = found ? found->FindParameter(name) : nullptr;
    return parameter ? parameter->Float : -1000;
}

// A 5 x 5 level with a generator row on top, a river at (0, 0) flowing right, a teleport at (2, 2)
// sending to (4, 0), ice on (3, 3), a sandwich on (1, 1) and two goals.
class PropertySheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scene.Build(catalogue));
        model.isBuilt = [](std::string_view name) {
            return Kestrov::Kit::Content::GetPrototype(name) != nullptr;
        };
        ASSERT_TRUE(model.Paint(int2{0, 0}, "River"));
        ASSERT_TRUE(model.Paint(int2{2, 2}, "Teleport"));
        ASSERT_TRUE(model.Paint(int2{3, 3}, "Ice"));
        ASSERT_TRUE(model.Paint(int2{1, 1}, "Sandwich"));
        ASSERT_TRUE(model.AddGoal("CollectIce"));
        ASSERT_TRUE(model.AddGoal("ColorCollectionGoal"));
        PropertySheet sheet(model);
        sheet.page = Page::Cell;
        sheet.cell = int2{2, 2};
        ASSERT_TRUE(sheet.Set(sheet.Find("target"), "4,0"));
        ASSERT_EQ(model.errorCount(), 0) << model.problems().front().problem.message;
        start = model.document().Text();
    }

    PropertySheet Sheet(Page page, size_t goal = 0, int2 cell = {0, 0}) {
        PropertySheet sheet(model);
        sheet.page = page;
        sheet.goal = goal;
        sheet.cell = cell;
        return sheet;
    }

    const PrototypeCatalogue catalogue = SheetCatalogue();
    Kestrov::Engine::World world{1};
    Kestrov::Engine::WorldScope scope{world};
    Kestrov::App::SimScene scene;
    EditorModel model{LevelDocument::New(5, 5), catalogue};
    std::string start;
};

}  // namespace

// Each value set takes effect in the design, is one step, and its undo gives back the very text of
// the start.
TEST_F(PropertySheetTest, EachValueSetTakesEffectAndItsUndoGivesTheStartingText) {
    struct Case {
        Page page;
        size_t goal;
        int2 cell;
        const char* name;
        const char* content;
        const char* text;
        std::function<bool(const LevelDesign&)> holds;
    };
    const std::vector<Case> cases = {
        {Page::Level, 0, {}, "moves", "", "25", [](const LevelDesign& d) { return d.movesCount == 25; }},
        {Page::Level, 0, {}, "number", "", "7", [](const LevelDesign& d) { return d.number == 7; }},
        {Page::Level,
         0,
         {},
         "star3",
         "",
         "900",
         [](const LevelDesign& d) { return d.thirdStarScore == 900; }},
        {Page::Level, 0, {}, "color", "", "5", [](const LevelDesign& d) { return d.colorCount == 5; }},
        {Page::Level,
         0,
         {},
         "mask",
         "",
         "0, 2,4",
         [](const LevelDesign& d) {
             return *d.mask == std::vector<ItemColor>{ItemColor::Red, ItemColor::Blue, ItemColor::Purple};
         }},
        {Page::Level, 0, {}, "r_colors", "", "0", [](const LevelDesign& d) { return !d.randomizeColors; }},
        {Page::Level, 0, {}, "deep", "", "1", [](const LevelDesign& d) { return d.deep; }},
        {Page::Level, 0, {}, "deepHeight", "", "14", [](const LevelDesign& d) { return d.deepHeight == 14; }},
        {Page::Level,
         0,
         {},
         "physic",
         "",
         "StraightChipPhysic",
         [](const LevelDesign& d) { return d.chipPhysic == "StraightChipPhysic"; }},
        {Page::Level,
         0,
         {},
         "path",
         "",
         "the river level",
         [](const LevelDesign& d) { return d.path == "the river level"; }},
        {Page::Goal,
         0,
         {},
         "count",
         "",
         "4",
         [](const LevelDesign& d) { return d.goals[0].FindParameter("count")->Int() == 4; }},
        {Page::Goal,
         1,
         {},
         "count_1",
         "",
         "12",
         [](const LevelDesign& d) { return d.goals[1].FindParameter("count_1")->Int() == 12; }},
        {Page::Cell,
         0,
         {1, 4},
         "probability_StoneChip",
         "Generator",
         "0.25",
         [](const LevelDesign& d) {
             return ParameterAt(d, {1, 4}, "Generator", "probability_StoneChip") == 0.25f;
         }},
        {Page::Cell,
         0,
         {1, 4},
         "condition_IngredientChip",
         "Generator",
         "1",
         [](const LevelDesign& d) {
             return ParameterAt(d, {1, 4}, "Generator", "condition_IngredientChip") == 1;
         }},
        {Page::Cell,
         0,
         {2, 2},
         "target",
         "Teleport",
         "(0, 4)",
         [](const LevelDesign& d) {
             return ContentAt(d, {2, 2}, "Teleport")->FindParameter("target")->Coordinate == int2{0, 4};
         }},
        {Page::Cell,
         0,
         {0, 0},
         "direction",
         "River",
         "2",
         [](const LevelDesign& d) {
             return ParameterAt(d, {0, 0}, "River", "direction") == 2;
         }},
        {Page::Cell,
         0,
         {3, 3},
         "layer",
         "Ice",
         "2",
         [](const LevelDesign& d) {
             return ParameterAt(d, {3, 3}, "Ice", "layer") == 2;
         }},
        {Page::Cell,
         0,
         {4, 1},
         "color",
         "SimpleChip",
         "3",
         [](const LevelDesign& d) {
             return ContentAt(d, {4, 1}, "SimpleChip")->FindParameter("color")->ItemColor ==
                    ItemColor::Yellow;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.text);
        PropertySheet sheet = Sheet(c.page, c.goal, c.cell);
        const size_t index = sheet.Find(c.name, c.content);
        ASSERT_NE(index, PropertySheet::npos);
        auto set = sheet.Set(index, c.text);
        ASSERT_TRUE(set) << set.error();
        EXPECT_TRUE(set.value());
        EXPECT_TRUE(c.holds(model.design()));
        EXPECT_EQ(model.errorCount(), 0);
        // The page shows the value set.
        EXPECT_TRUE(sheet.Properties()[index].present);
        ASSERT_TRUE(model.Undo());
        EXPECT_EQ(model.document().Text(), start);
    }
}

// A bad value gets a message naming it and what was wrong; nothing changes and no step is made.
TEST_F(PropertySheetTest, ABadValueIsRefusedWithItsNameAndNothingChanges) {
    struct Case {
        Page page;
        int2 cell;
        const char* name;
        const char* content;
        const char* text;
        const char* message;
    };
    const std::vector<Case> cases = {
        {Page::Level, {}, "moves", "", "lots", "moves takes a whole number, not \"lots\""},
        {Page::Level, {}, "moves", "", "0", "moves takes 1 to 999, not 0"},
        {Page::Level, {}, "color", "", "9", "color takes 2 to 6, not 9"},
        {Page::Level, {}, "mask", "", "0,7", "mask takes colours 0 to 5 split by \",\"; \"7\" is none"},
        {Page::Level, {}, "mask", "", "1,1", "mask names colour 1 twice"},
        {Page::Level, {}, "deepHeight", "", "80", "deepHeight takes 1 to 50, not 80"},
        {Page::Level, {}, "physic", "", "WobblyPhysic", "physic WobblyPhysic refused: "},
        {Page::Cell,
         {1, 4},
         "probability_StoneChip",
         "Generator",
         "1.5",
         "probability_StoneChip is a chance from 0 to 1, not \"1.5\""},
        {Page::Cell,
         {2, 2},
         "target",
         "Teleport",
         "2,2",
         "target 2,2 refused: teleport at (2, 2) leads to its own cell"},
        {Page::Cell, {2, 2}, "target", "Teleport", "9,9", "which is no cell of the field"},
        {Page::Cell, {2, 2}, "target", "Teleport", "north", "target takes a cell as x,y, not \"north\""},
        {Page::Cell, {0, 0}, "direction", "River", "4", "flows to (-1, 0), which is off the field or a hole"},
        {Page::Cell, {1, 1}, "layer", "Sandwich", "4", "layer takes 1 to 3, not 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.text);
        PropertySheet sheet = Sheet(c.page, 0, c.cell);
        auto set = sheet.Set(sheet.Find(c.name, c.content), c.text);
        ASSERT_FALSE(set);
        EXPECT_NE(set.error().find(c.message), std::string::npos) << set.error();
        EXPECT_EQ(model.document().Text(), start);
        EXPECT_EQ(model.errorCount(), 0);
    }
    EXPECT_EQ(model.revision(), 7);  // The set-up's steps only.
}

// Parameters the editor does not know are listed and kept; new ones are added by name, and a name
// listed already is refused.
TEST_F(PropertySheetTest, UnknownParametersAreListedKeptAndAdded) {
    PropertySheet level = Sheet(Page::Level);
    ASSERT_TRUE(level.Add("hint_delay 2.5"));
    const size_t hint = level.Find("hint_delay");
    ASSERT_NE(hint, PropertySheet::npos);
    EXPECT_EQ(level.Properties()[hint].value, "2.5");
    EXPECT_TRUE(level.Properties()[hint].levelParameter);
    auto again = level.Add("moves 3");
    ASSERT_FALSE(again);
    EXPECT_NE(again.error().find("moves is listed already"), std::string::npos);

    PropertySheet generator = Sheet(Page::Cell, 0, {3, 4});
    ASSERT_TRUE(generator.Add("tint (1, 2)"));
    ASSERT_TRUE(generator.Set(generator.Find("probability_Pearl"), "0.5"));
    const auto* content = ContentAt(model.design(), {3, 4}, "Generator");
    ASSERT_TRUE(content->FindParameter("tint"));
    EXPECT_EQ(content->FindParameter("tint")->Coordinate, (int2{1, 2}));
    // Read back from the saved text, the unknown parameter is there with its value.
    auto read = LevelDesign::Parse(model.document().Text());
    ASSERT_TRUE(read);
    EXPECT_EQ(ParameterAt(read.value(), {3, 4}, "Generator", "probability_Pearl"), 0.5f);
    EXPECT_EQ(ContentAt(read.value(), {3, 4}, "Generator")->FindParameter("tint")->Coordinate, (int2{1, 2}));
    // Three steps: the level's parameter, the generator's, the chance.
    for (int step = 0; step < 3; ++step) ASSERT_TRUE(model.Undo());
    EXPECT_EQ(model.document().Text(), start);
}

namespace {

// Which cells of a column exist and which hold a generator, bottom row first ("c" a cell, "g" a
// cell with a generator, "." a hole).
std::string Column(const LevelDesign& design, int x, int rows) {
    std::string out;
    for (int y = 0; y < rows; ++y) {
        const Kestrov::Level::SlotSettings* found = nullptr;
        for (const auto& slot : design.slots)
            if (slot.position == int2{x, y}) found = &slot;
        out += !found ? '.' : found->HasContent("Generator") ? 'g' : 'c';
    }
    return out;
}

}  // namespace

// A deep level's rows beyond the window are cells to paint, with the generators on the top row;
// fewer rows take the generators down with them; back to a flat level gives the level it was.
TEST_F(PropertySheetTest, DeepRowsAreMadeCellsWithTheGeneratorsOnTop) {
    PropertySheet sheet = Sheet(Page::Level);
    ASSERT_TRUE(model.ToggleHole(int2{4, 4}));  // A column without a top cell.
    const std::string flat = model.document().Text();
    const struct {
        const char* name;
        const char* value;
        int rows;
        const char* column0;
        const char* column4;
    } steps[] = {
        {"deep", "1", 12, "cccccccccccg.", "cccc.ccccccc."},
        {"deepHeight", "14", 14, "cccccccccccccg.", "cccc.ccccccccc."},
        {"deepHeight", "6", 6, "cccccg.", "cccc.c."},
        {"deepHeight", "12", 12, "cccccccccccg.", "cccc.ccccccc."},
        {"deep", "0", 5, "ccccg.", "cccc.."},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.name) + " " + step.value);
        const auto set = sheet.Set(sheet.Find(step.name), step.value);
        ASSERT_TRUE(set) << set.error();
        EXPECT_TRUE(set.value());
        EXPECT_EQ(model.design().area().size.y, step.rows);
        EXPECT_EQ(Column(model.design(), 0, step.rows + 1), step.column0);
        EXPECT_EQ(Column(model.design(), 4, step.rows + 1), step.column4);
        // The new cells hold a plain chip; the contents painted below are where they were.
        EXPECT_NE(ContentAt(model.design(), int2{2, step.rows - 2}, "SimpleChip"), nullptr);
        EXPECT_NE(ContentAt(model.design(), int2{1, 1}, "Sandwich"), nullptr);
        EXPECT_EQ(model.errorCount(), 0) << model.problems().front().problem.message;
    }
    EXPECT_EQ(model.document().Text(), flat);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(model.Undo());
    EXPECT_EQ(model.document().Text(), flat);

    // A deep level lower than its window is refused, naming why.
    ASSERT_TRUE(sheet.Set(sheet.Find("deepHeight"), "3"));
    const std::string before = model.document().Text();
    const auto refused = sheet.Set(sheet.Find("deep"), "1");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(),
              "deep 1 refused: deepHeight 3 is less than the window's 5 rows; set deepHeight first");
    EXPECT_EQ(model.document().Text(), before);
}

// The extensions' parameters: the walls of every cell, the gravity directions of a cell once the
// level has them, an extension's own level parameters; set, kept, and a wall set off leaves no entry.
TEST_F(PropertySheetTest, ExtensionParametersAreListedAndSet) {
    const auto report = [](const PropertySheet& sheet) {
        std::string out;
        for (const auto& property : sheet.Properties())
            if (!property.extension.empty())
                out += (out.empty() ? "" : " ") + property.extension + "." + property.name + "=" +
                       (property.present ? property.value : "-");
        return out;
    };
    PropertySheet cell = Sheet(Page::Cell, 0, int2{3, 3});
    EXPECT_EQ(report(cell), "Wall.v=- Wall.h=-");
    ASSERT_TRUE(cell.Set(cell.Find("h", "Wall"), "1"));
    EXPECT_EQ(report(cell), "Wall.v=- Wall.h=1");
    const auto* walls = &model.design().extensions.back();
    ASSERT_EQ(walls->type, "Wall");
    ASSERT_NE(walls->GetSlot(int2{3, 3}), nullptr);
    // The other cells list the walls as unset; the wall set off goes with its list.
    EXPECT_EQ(report(Sheet(Page::Cell, 0, int2{2, 3})), "Wall.v=- Wall.h=-");
    ASSERT_TRUE(cell.Set(cell.Find("h", "Wall"), "0"));
    EXPECT_EQ(model.document().Text(), start);
    const auto refused = cell.Set(cell.Find("v", "Wall"), "2");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "v takes 0 to 1, not 2");

    // Gravity directions once the level has its extension (without it a cell has no rows for them).
    ASSERT_TRUE(model.ToggleExtension("AntiGravitation"));
    EXPECT_EQ(report(cell),
              "AntiGravitation.Right=- AntiGravitation.Top=- AntiGravitation.Left=- "
              "AntiGravitation.Bottom=- Wall.v=- Wall.h=-");
    ASSERT_TRUE(cell.Set(cell.Find("Left", "AntiGravitation"), "1"));
    const auto* gravity = model.design().extensions.back().GetSlot(int2{3, 3});
    ASSERT_NE(gravity, nullptr);
    EXPECT_TRUE(Kestrov::Level::LevelParameter::Find(gravity->parameters, "Left")->Bool());

    // An extension's own level parameter, listed on the level page as it is and set there.
    ASSERT_TRUE(model.ChangeDesign([](LevelDesign& d) { d.extensions.back()["strength"].Float = 2; }));
    PropertySheet level = Sheet(Page::Level);
    EXPECT_EQ(report(level), "AntiGravitation.strength=2");
    ASSERT_TRUE(level.Set(level.Find("strength", "AntiGravitation"), "0.5"));
    EXPECT_FLOAT_EQ(model.design().extensions.back().levelParameters.front().Float, 0.5f);
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(model.Undo());
    EXPECT_EQ(model.document().Text(), start);
}
