// The shipped prototype file: every bomb and mix it names is built by the bombs' factories, and the
// swap rule's tables leave the bombs a player expects and list every pair of special chips.

#include "BuildPaths.h"
#include <gtest/gtest.h>

#include <set>

#include "BombTestWorld.h"
#include "app/PrototypeCatalogue.h"
#include "contents/CrossBomb.h"
#include "contents/CrossExplosionMix.h"
#include "contents/IChipMix.h"
#include "contents/NodeBomb.h"
#include "contents/RegisterExtraContents.h"
#include "contents/RocketChip.h"
#include "contents/StrikeEffect.h"
#include "rules/MatchThreeSwapRule.h"

namespace Kestrov::ContentsTests {
namespace {

using App::PrototypeCatalogue;

// Loads the shipped prototype file into a fresh world for each test: the factories are registered,
// the catalogue builds its prototypes, then the swap rule reads its tables from the same file. The
// tests only read the result.
class BombTablesTest : public ::testing::Test {
protected:
    // Declared first, so it is constructed before the members below and destroyed after them.
    Engine::World world{3};
    Kit::Content* content = nullptr;
    PrototypeCatalogue catalogue;
    Rules::MatchThreeSwapRule rule;

    void SetUp() override {
        world.MakeCurrent();
        content = Engine::GameObject::Create("Scene")->AddComponent<Kit::Content>();
        auto file = PrototypeCatalogue::LoadFile(std::string(KESTROV_CONTENT_DIR) + "/prototypes.xml");
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a
        // half-filled catalogue.
        ASSERT_TRUE(file.ok()) << file.error();
        catalogue = std::move(file.value());
        // The contents' factories take a bare value table while the catalogue hands over a whole
        // entry, so a small adapter passes on `entry.values`. It captures `factory` by value
        // because the parameter is gone once this callback returns.
        Contents::RegisterBombContents([](const std::string& className, Contents::BombFactory factory) {
            PrototypeCatalogue::RegisterFactory(
                className, [factory](Engine::GameObject& prototype, const PrototypeCatalogue::Entry& entry) {
                    factory(prototype, entry.values);
                });
        });
        // The mix table names lava too.
        Contents::RegisterExtraContents([](const std::string& className, Contents::BlockerFactory factory) {
            PrototypeCatalogue::RegisterFactory(
                className, [factory](Engine::GameObject& prototype, const PrototypeCatalogue::Entry& entry) {
                    factory(prototype, entry.values);
                });
        });
        // Comes after both registrations, since building looks to the factories registered by
        // class name.
        catalogue.BuildAll(*content);
        Kit::Content::Initialize();
        // The rule is a plain member here, filled by hand from its entry in the file.
        const auto* entry = catalogue.Find("MatchThreeSwapRule");
        ASSERT_NE(entry, nullptr);
        auto read = rule.ReadPrototypeValues(entry->values);
        ASSERT_TRUE(read.ok()) << read.error();
    }
};

TEST_F(BombTablesTest, EveryBombAndMixOfTheFileIsBuiltWithItsValues) {
    for (const char* name : {"SimpleBomb", "GrayBomb", "HorizontalBomb", "VerticalBomb", "CrossBomb",
                             "CrossGrayBomb", "NodeBomb", "ColoredNodeBomb", "NodeGrayBomb", "RocketChip"}) {
        Engine::GameObject* prototype = Kit::Content::GetPrototype(name);
        // Fatal, because the next checks dereference the pointer.
        ASSERT_NE(prototype, nullptr) << name;
        EXPECT_NE(prototype->GetComponent<Contents::IBomb>(), nullptr) << name;
        EXPECT_EQ(prototype->tag(), "Bomb") << name << ": the swap rule tells bombs by this tag";
    }
    auto* horizontal = Kit::Content::GetPrototype<Contents::CrossBomb>("HorizontalBomb");
    // Vectors compare element by element, so the order of the sides counts as well as the set.
    EXPECT_EQ(horizontal->directions.Sides(), (std::vector<Kit::Side>{Kit::Side::Right, Kit::Side::Left}));
    auto* vertical = Kit::Content::GetPrototype<Contents::CrossBomb>("VerticalBomb");
    EXPECT_EQ(vertical->directions.Sides(), (std::vector<Kit::Side>{Kit::Side::Top, Kit::Side::Bottom}));
    EXPECT_EQ(Kit::Content::GetPrototype<Contents::NodeBomb>("NodeBomb")->reward, 5);
    // The chip with the higher priority runs the mix. On equal values the second chip would run,
    // and the result would depend on the direction of the drag.
    EXPECT_GT(Kit::Content::GetPrototype<Contents::NodeBomb>("NodeBomb")->mixingPriority,
              Kit::Content::GetPrototype<Contents::RocketChip>("RocketChip")->mixingPriority);
    auto* cross = Kit::Content::GetPrototype<Contents::CrossExplosionMix>("CrossExplosionMix");
    ASSERT_NE(cross, nullptr);
    EXPECT_EQ(cross->directions.Sides().size(), 4u);
    for (const char* name : {"NodeEffect", "RocketEffect"})
        EXPECT_TRUE(Kit::Content::GetPrototype<Contents::StrikeEffect>(name)->gravityLocker) << name;
}

TEST_F(BombTablesTest, TheCombinationsLeaveTheBombsAPlayerExpects) {
    using Type = Rules::Combination::Type;
    // The first row that fits a match, as the rule looks them up.
    auto leaves = [&](Type shape, int count) -> std::string {
        // A cross sets both flags and a straight line just one, so a row for horizontal lines
        // (true, false) does not fit a cross (true, true).
        const bool horizontal = shape == Type::Horizontal || shape == Type::Cross;
        const bool vertical = shape == Type::Vertical || shape == Type::Cross;
        for (const Rules::Combination& row : rule.combinations) {
            // `minCount` is a lower bound, so row order matters: a horizontal five also satisfies
            // the row for four, and the NodeBomb row has to stand before it.
            if (row.minCount > count) continue;
            const bool fits = row.type == Type::Any || row.type == Type::Lined ||
                              (row.square() ? shape == Type::Square
                                            : shape != Type::Square && row.horizontal() == horizontal &&
                                                  row.vertical() == vertical);
            if (fits) return row.bomb;
        }
        // No row fits: the match leaves no bomb.
        return "";
    };
    EXPECT_EQ(leaves(Type::Horizontal, 3), "");
    EXPECT_EQ(leaves(Type::Horizontal, 4), "VerticalBomb") << "a line bomb across the line";
    EXPECT_EQ(leaves(Type::Vertical, 4), "HorizontalBomb");
    EXPECT_EQ(leaves(Type::Square, 4), "RocketChip");
    EXPECT_EQ(leaves(Type::Cross, 5), "SimpleBomb") << "an L or a T";
    EXPECT_EQ(leaves(Type::Horizontal, 5), "NodeBomb");
    // Six has no need of its own row, as a minimum of five or less covers it.
    EXPECT_EQ(leaves(Type::Vertical, 6), "NodeBomb");
    // Covers the rows that the cases above never reach, such as one with a misspelled bomb name.
    for (const Rules::Combination& row : rule.combinations)
        EXPECT_NE(Kit::Content::GetPrototype<Field::IChip>(row.bomb), nullptr) << row.bomb;
}

TEST_F(BombTablesTest, EveryPairOfBombsIsListedOnceAndNamesRealPrototypes) {
    const std::vector<std::string> bombs{"SimpleBomb", "HorizontalBomb", "VerticalBomb",   "CrossBomb",
                                            "RocketChip", "NodeBomb",       "ColoredNodeBomb"};
    // `j` starts at `i`, so a bomb paired with itself is included: 7 bombs give 7 * 8 / 2 = 28
    // pairs.
    for (size_t i = 0; i < bombs.size(); ++i)
        for (size_t j = i; j < bombs.size(); ++j) {
            int rows = 0;
            // `Matches` adds 1 for each fitting row. A sum of 0 means a pair without a mix, and 2
            // or more means the outcome hangs on row order.
            for (const Rules::BombMix& mix : rule.bombMixes) rows += mix.Matches(bombs[i], bombs[j]);
            EXPECT_EQ(rows, 1) << bombs[i] << " + " << bombs[j];
        }
    // Walks the table itself, so rows with chips outside the list above are checked too.
    for (const Rules::BombMix& mix : rule.bombMixes) {
        EXPECT_NE(Kit::Content::GetPrototype<Contents::IChipMix>(mix.mix), nullptr) << mix.mix;
        // SimpleChip passes by name alone, without a prototype.
        for (const std::string& chip : {mix.pair.first, mix.pair.second})
            EXPECT_TRUE(Kit::Content::GetPrototype<Field::IChip>(chip) || chip == "SimpleChip") << chip;
        // A hand-over mix needs at least one chip with its own mixing logic.
        if (mix.mix == "IMixableChipMix") {
            // Either pointer may be null, as for SimpleChip. `dynamic_cast` of null gives null, so
            // the other chip then has to be the mixable one.
            auto* first = Kit::Content::GetPrototype<Field::IChip>(mix.pair.first);
            auto* second = Kit::Content::GetPrototype<Field::IChip>(mix.pair.second);
            EXPECT_TRUE(dynamic_cast<Contents::IMixable*>(first) || dynamic_cast<Contents::IMixable*>(second))
                << mix.pair.first << " + " << mix.pair.second;
        }
    }
}

}  // namespace
}  // namespace Kestrov::ContentsTests
