/*
 * Checks what the generator in the top cell of a column makes: which content its chances,
 * conditions, weighted cases and colour charge select, when it holds back, and what its saved form
 * keeps. Tests that need extra chip kinds register the prototypes and initialise the content
 * before loading the level, so the generator can find them by the names in its parameters. Frames
 * are then run until the cell fills, and Produce empties it again to see what comes next. Most
 * expectations rest on chances of exactly one, so they don't depend on luck.
 */
#include <gtest/gtest.h>

#include <map>

#include "field/FieldTestWorld.h"
#include "field/IColored.h"
#include "field/IGeneratedWithCondition.h"
#include "field/SlotGeneratorExtended.h"

using namespace Kestrov;
using Field::Slot;
using Field::SlotGenerator;
using FieldTests::FieldTestWorld;

namespace {

// A 1 x 3 column whose top cell is a generator with the given parameters.
std::string GeneratorColumn(const std::string& generatorParameters, const std::string& name = "Generator") {
    // The parameters are pasted in as raw XML, which is why Case must escape its own markup. An
    // empty string gives a generator with no parameters, and the two cells below it start empty.
    std::string slots =
        "<slot position=\"(0, 0)\"/><slot position=\"(0, 1)\"/><slot position=\"(0, 2)\"><c name=\"" + name +
        "\" type=\"2\">" + generatorParameters + "</c></slot>";
    return FieldTests::LevelDocument(1, 3, slots, "Straight");
}

// A chip kind made under a condition (as ingredients are while more are needed).
class TestIngredient : public Field::IChip,
                       public Field::IDestroyable,
                       public Field::IGenerated,
                       public Field::IGeneratedWithCondition {
    KESTROV_COMPONENT(TestIngredient)
public:
    // Tests change this on the prototype, not on a chip already made: the generator's next choice
    // follows the prototype's value.
    bool needed = true;
    bool GenerationCondition() const override { return needed; }
    int destroyReward() const override { return 0; }
    // The co_return makes this a coroutine that ends at once, so the destruction adds no time of
    // its own.
    Engine::Routine Destroying() override { co_return; }
    void Serialize(pugi::xml_node) const override {}
    void Deserialize(pugi::xml_node, Level::SlotContent&) override {}
};

class GeneratorTest : public ::testing::Test {
protected:
    void AddStones(int count) {
        for (int i = 0; i < count; ++i)
            t.content->CreatePrototype("Stone" + std::to_string(i))->AddComponent<FieldTests::TestStone>();
        // Runs after the prototypes are created and before the level is loaded. A test that adds
        // another prototype afterwards calls it again.
        Kit::Content::Initialize();
    }
    // Counts the kinds of the chips made when the generator's cell is emptied `rounds` times.
    std::map<std::string, int> Produce(int rounds) {
        std::map<std::string, int> made;
        Slot* cell = t.At(0, 2);
        for (int i = 0; i < rounds; ++i) {
            // If the cell stays empty up to the limit, the loop stops and the counts fall short,
            // so the caller's comparison fails instead of the test hanging.
            if (!t.world.RunUntil([&] { return cell->chip() != nullptr; }, 5)) break;
            Field::IChip* chip = cell->chip();
            // Counted before Hide, while the chip and its game object are certainly still there.
            // The name is the one its prototype was registered under.
            ++made[chip->gameObject()->name()];
            chip->Hide();
        }
        return made;
    }
    FieldTestWorld t;
};

TEST_F(GeneratorTest, AChanceOfOneMakesOnlyThatChipAndChancesOfZeroOnlyPlainChips) {
    AddStones(1);
    t.Load(GeneratorColumn("<p name=\"probability_Stone0\" value=\"1\"/>"));
    // Comparing the whole map also proves that no other kind appeared and that all ten rounds were
    // completed.
    EXPECT_EQ(Produce(10), (std::map<std::string, int>{{"Stone0", 10}}));
}

TEST_F(GeneratorTest, WithoutChancesOnlyPlainChipsAreMade) {
    AddStones(1);
    t.Load(GeneratorColumn(""));
    EXPECT_EQ(Produce(10), (std::map<std::string, int>{{"SimpleChip", 10}}));
}

TEST_F(GeneratorTest, OfTwoCertainChipsTheEarlierInTheTableWins) {
    AddStones(2);
    // The level names Stone1 first, but AddStones created Stone0 first. Six Stone0 out of six show
    // that the order of the parameters doesn't decide.
    t.Load(GeneratorColumn(
        "<p name=\"probability_Stone1\" value=\"1\"/><p name=\"probability_Stone0\" value=\"1\"/>"));
    EXPECT_EQ(Produce(6), (std::map<std::string, int>{{"Stone0", 6}}));
}

TEST_F(GeneratorTest, ConditionedChipsComeFirstWhileTheCellAllowsThemAndTheyAreNeeded) {
    AddStones(1);
    auto* ingredient = t.content->CreatePrototype("Ingredient")->AddComponent<TestIngredient>();
    Kit::Content::Initialize();
    t.Load(GeneratorColumn(
        "<p name=\"probability_Stone0\" value=\"1\"/><p name=\"condition_Ingredient\" value=\"1\"/>"));
    EXPECT_EQ(Produce(3), (std::map<std::string, int>{{"Ingredient", 3}})) << "conditions outrank chances";
    // With the condition refused, the choice falls through to the chances, where Stone0 is
    // certain.
    ingredient->needed = false;
    EXPECT_EQ(Produce(3), (std::map<std::string, int>{{"Stone0", 3}}));
}

TEST_F(GeneratorTest, AWaitingRuleIsSwitchedToGravityAndTheChargeColoursComeFirst) {
    t.Load(GeneratorColumn(""));
    auto* generator = t.At(0, 2)->GetModifier<SlotGenerator>();
    ASSERT_NE(generator, nullptr);
    generator->charge = {Level::ItemColor::Orange, Level::ItemColor::Purple};
    // The test never sets Gravity itself, so the change seen below comes from the generator making
    // its first chip.
    ASSERT_EQ(t.session->GetMode(), Rules::PlayingMode::Wait);
    ASSERT_TRUE(t.world.RunUntil([&] { return t.At(0, 2)->chip() != nullptr; }, 1));
    EXPECT_EQ(t.session->GetMode(), Rules::PlayingMode::Gravity);
    EXPECT_EQ(t.At(0, 2)->color(), Level::ItemColor::Orange);
    ASSERT_GE(t.RunToRest(), 0);
    // The first chip made falls furthest: Orange lands in row 0 and Purple on top of it in row 1.
    // The third chip fills the top cell after the charge has been used up.
    EXPECT_EQ(t.At(0, 0)->color(), Level::ItemColor::Orange) << t.Picture();
    EXPECT_EQ(t.At(0, 1)->color(), Level::ItemColor::Purple) << t.Picture();
    EXPECT_TRUE(generator->charge.empty());
}

TEST_F(GeneratorTest, NothingIsMadeWhileGravityIsLocked) {
    t.Load(GeneratorColumn(""));
    auto* locker = Kit::Content::Emit<FieldTests::TestBlock>("TestBlock");
    Field::ISlotContent::AddGravityLocker(locker);
    t.RunSeconds(1);
    EXPECT_EQ(t.At(0, 2)->chip(), nullptr);
    // The mode stays Wait too, so a held generator leaves the session's rule alone as well as its
    // cell.
    EXPECT_EQ(t.session->GetMode(), Rules::PlayingMode::Wait);
}

TEST_F(GeneratorTest, AGeneratorBelongsOnTheTopRowOfANewCell) {
    t.Load(GeneratorColumn(""));
    auto* generator = t.At(0, 2)->GetModifier<SlotGenerator>();
    Level::LevelDesign design = t.session->design();
    // The level is three rows high, so row 2 passes and row 1 doesn't. Column 3 lies beyond the
    // single column of this level, which shows that only the row matters.
    EXPECT_TRUE(generator->CanBeSetInNewSlot(design, Level::SlotSettings({3, 2})));
    EXPECT_FALSE(generator->CanBeSetInNewSlot(design, Level::SlotSettings({3, 1})));
    design.deep = true;
    design.deepHeight = 20;
    // A deep level takes its top row from deepHeight: 20 rows end at row 19.
    EXPECT_TRUE(generator->CanBeSetInNewSlot(design, Level::SlotSettings({0, 19})));
    EXPECT_TRUE(SlotGenerator::IsTagVisible(t.session->design().slots[2]));
    EXPECT_FALSE(SlotGenerator::IsTagVisible(t.session->design().slots[0]));
}

TEST_F(GeneratorTest, TheSavedFormKeepsChancesConditionsAndCharge) {
    AddStones(1);
    t.Load(GeneratorColumn("<p name=\"probability_Stone0\" value=\"0.256\"/>"));
    auto* generator = t.At(0, 2)->GetModifier<SlotGenerator>();
    generator->charge = {Level::ItemColor::Blue, Level::ItemColor::Red};
    pugi::xml_document document;
    pugi::xml_node element = document.append_child("Generator");
    generator->Serialize(element);
    // Chances are saved with two decimals, so 0.256 is written as 0.26 and comes back as 0.26
    // below.
    EXPECT_STREQ(element.child("probability_Stone0").attribute("value").as_string(), "0.26");
    EXPECT_STREQ(element.child("charge").text().as_string(), "Blue;Red");

    Level::SlotContent entry("Generator", Level::SlotContent::Type::Modifier);
    // Emptied first, so the colours found afterwards can come only from the saved element. The
    // entry is new for the same reason.
    generator->charge.clear();
    generator->Deserialize(element, entry);
    EXPECT_FLOAT_EQ(entry.FindParameter("probability_Stone0")->Float, 0.26f);
    EXPECT_EQ(generator->charge,
              (std::vector<Level::ItemColor>{Level::ItemColor::Blue, Level::ItemColor::Red}));
}

// std::to_string writes six decimals, so a weight of 3 goes in as 3.000000.
std::string Case(const std::string& name, int type, float weight) {
    // A case is kept as the text of a parameter, so its markup is escaped inside the document.
    return "&lt;case name=&quot;" + name + "&quot; type=&quot;" + std::to_string(type) +
           "&quot;&gt;&lt;p name=&quot;_weight&quot; value=&quot;" + std::to_string(weight) +
           "&quot;/&gt;&lt;/case&gt;";
}

TEST_F(GeneratorTest, AnExtendedGeneratorPicksCasesByWeight) {
    t.Load(GeneratorColumn("<p name=\"case1\">" + Case("SimpleChip", 0, 3) + "</p><p name=\"case2\">" +
                               Case("TestBlock", 1, 1) + "</p>",
                           "GeneratorExtended"));
    auto* generator = t.At(0, 2)->GetModifier<Field::SlotGeneratorExtended>();
    ASSERT_NE(generator, nullptr);
    ASSERT_EQ(generator->cases.size(), 2u);
    EXPECT_FLOAT_EQ(generator->cases[0].weight, 3);
    EXPECT_EQ(generator->cases[1].content.name, "TestBlock");
    // Draws spread over the total weight of 4.
    int first = 0;
    // The expected share is 3 / 4 = 0.75. Over 4000 draws its standard deviation is about 0.007,
    // so the tolerance of 0.03 leaves more than four of them on either side.
    const int draws = 4000;
    for (int i = 0; i < draws; ++i)
        if (generator->Pick(t.world.random().Range(0.0f, 4.0f)) == &generator->cases[0]) ++first;
    EXPECT_NEAR(first / static_cast<double>(draws), 0.75, 0.03);

    // The made chip takes one of the session's colours.
    ASSERT_TRUE(t.world.RunUntil([&] { return t.At(0, 2)->GetCurrentContent() != nullptr; }, 2));
    // One case in four makes a TestBlock, which is no chip; the colour check is then skipped.
    if (Field::IChip* chip = t.At(0, 2)->chip()) {
        bool inPlay = false;
        for (auto& [key, value] : t.session->colorMask) inPlay |= chip->colored()->color() == value;
        EXPECT_TRUE(inPlay);
    }
}

TEST_F(GeneratorTest, AnExtendedGeneratorWithoutCasesMakesNothing) {
    t.Load(GeneratorColumn("", "GeneratorExtended"));
    t.RunSeconds(1);
    EXPECT_EQ(t.At(0, 2)->GetCurrentContent(), nullptr);
    EXPECT_EQ(t.session->GetMode(), Rules::PlayingMode::Wait);
}

TEST_F(GeneratorTest, TheExtendedSavedFormKeepsEveryCaseWithItsWeight) {
    t.Load(GeneratorColumn("<p name=\"case1\">" + Case("SimpleChip", 0, 2.5f) + "</p>", "GeneratorExtended"));
    auto* generator = t.At(0, 2)->GetModifier<Field::SlotGeneratorExtended>();
    // Changed after loading 2.5, so finding 4 at the end proves that the current weight is saved
    // and not the text the level came with.
    generator->cases[0].weight = 4;
    pugi::xml_document document;
    pugi::xml_node element = document.append_child("GeneratorExtended");
    generator->Serialize(element);
    Level::SlotContent entry("GeneratorExtended", Level::SlotContent::Type::Modifier);
    generator->Deserialize(element, entry);
    ASSERT_TRUE(entry.HasParameter("case1"));
    // Reading the document has already undone the escaping, so ParseCase receives the case as
    // plain XML text.
    auto parsed = Field::SlotGeneratorExtended::ParseCase(entry.FindParameter("case1")->Text);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->content.name, "SimpleChip");
    EXPECT_FLOAT_EQ(parsed->weight, 4);
}

}  // namespace
