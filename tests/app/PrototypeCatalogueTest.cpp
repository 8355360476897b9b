/*
 * Tests the catalogue of prototypes from two sides: the shipped file as LoadDefault reads it, and
 * small texts handed to Parse. The fixture loads the catalogue again for each of its tests and
 * collects the errors its world logs, so a test can tell a prototype passed over in silence from
 * one refused aloud. An entry is found by its name, its class name picks the factory, and the
 * factory reads the entry's values while it fills the prototype. A factory therefore has to be
 * registered before Build or BuildAll is called. The tests at the end use no world and check error
 * texts and line numbers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/PrototypeCatalogue.h"
#include "engine/World.h"
#include "kit/Content.h"

using namespace Kestrov;
using App::PrototypeCatalogue;

namespace {

// Carries one number from an entry into a prototype, so that a copy emitted later shows whether
// the catalogue's value came along.
struct Tint : Engine::Component {
    KESTROV_COMPONENT(Tint)
public:
    float reward = 0;
};

// Has no behaviour: it is there so that Emit has a live content type to ask for.
struct LiveChip : Kit::ILiveContent {
    KESTROV_COMPONENT(LiveChip)
};

// The order of the members matters: the connection is declared after the world, so it is destroyed
// while the world and its log still exist.
class PrototypeCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Keeps errors only; the tests count these texts, and a message of another type must not
        // change the count.
        errors = world.log().Subscribe([this](Engine::LogType type, const std::string& text) {
            if (type == Engine::LogType::Error) errorTexts.push_back(text);
        });
        // A failed assertion here makes googletest skip the test's body, so the tests use the
        // catalogue without checking that it loaded.
        auto loaded = PrototypeCatalogue::LoadDefault();
        ASSERT_TRUE(loaded.ok()) << loaded.error();
        catalogue = std::move(loaded.value());
    }
    Engine::World world{1};
    Engine::ScopedConnection errors;
    std::vector<std::string> errorTexts;
    PrototypeCatalogue catalogue;
};

TEST_F(PrototypeCatalogueTest, TheShippedFileNamesEveryPrototypeAfterItsClass) {
    struct Expected {
        const char* name;
        const char* className;
        PrototypeCatalogue::Kind kind;
    };
    using Kind = PrototypeCatalogue::Kind;
    // The list is checked in one direction: a prototype missing from the file or given another
    // class or kind fails, while one added to the file need not be listed here. The loop over all
    // entries further down covers the naming of those too.
    const Expected expected[] = {
        {"MatchThreeSwapRule", "MatchThreeSwapRule", Kind::Rule},
        {"MatchClickRule", "MatchClickRule", Kind::Rule},
        {"MatchChainRule", "MatchChainRule", Kind::Rule},
        {"Slot", "Slot", Kind::Slot},
        {"SimpleChip", "SimpleChip", Kind::Chip},
        {"SimpleBomb", "SimpleBomb", Kind::Chip},
        {"RocketChip", "RocketChip", Kind::Chip},
        {"NodeBomb", "NodeBomb", Kind::Chip},
        {"ColoredNodeBomb", "ColoredNodeBomb", Kind::Chip},
        {"HorizontalBomb", "CrossBomb", Kind::Chip},
        {"VerticalBomb", "CrossBomb", Kind::Chip},
        {"CrossBomb", "CrossBomb", Kind::Chip},
        {"Generator", "SlotGenerator", Kind::Modifier},
        {"GeneratorExtended", "SlotGeneratorExtended", Kind::Modifier},
        {"Ice", "Ice", Kind::Block},
        {"Shell", "Shell", Kind::Block},
        {"GummyBear", "GummyBear", Kind::Modifier},
        {"ColorCollectionGoal", "ColorCollectionGoal", Kind::Goal},
        {"CollectSimpleChip", "CollectionGoal", Kind::Goal},
        {"CollectStoneChip", "CollectionGoal", Kind::Goal},
        {"CollectIce", "CollectionGoal", Kind::Goal},
        {"Wall", "Wall", Kind::Extension},
        {"AntiGravitation", "AntiGravitation", Kind::Extension},
        {"Dialogue", "Dialogue", Kind::Extension},
        {"AirstrikeBonus", "AirstrikeBonus", Kind::Bonus},
        {"TornadoBooster", "TornadoBooster", Kind::Booster},
    };
    for (const auto& e : expected) {
        const auto* entry = catalogue.Find(e.name);
        // Must stop the test, as the next lines read through the pointer.
        ASSERT_NE(entry, nullptr) << e.name;
        EXPECT_EQ(entry->className, e.className) << e.name;
        EXPECT_EQ(entry->kind, e.kind) << e.name;
    }
    // The vectors are compared in order, so the names have to come back in exactly this sequence.
    EXPECT_EQ(catalogue.NamesOfClass("CrossBomb"),
              (std::vector<std::string>{"HorizontalBomb", "VerticalBomb", "CrossBomb"}));
    // Every prototype is named after its class, except the generators, the three line bombs, the
    // collection goals, which are named after their target, and the general effects, named after
    // what they show.
    for (const auto& entry : catalogue.entries()) {
        // A goal whose target is "Ice" has to be called "CollectIce", and "Ice" has to be a
        // prototype of the catalogue itself, or the goal would collect something that does not
        // exist.
        if (entry.className == "CollectionGoal") {
            const auto* target = entry.Value("target");
            ASSERT_NE(target, nullptr) << entry.name;
            EXPECT_EQ(entry.name, "Collect" + target->Text);
            EXPECT_TRUE(catalogue.Knows(target->Text)) << entry.name << " collects a known prototype";
        } else if (entry.className != "CrossBomb" && entry.className.rfind("SlotGenerator", 0) != 0 &&
                   entry.className != "ParticleEffect" && entry.className != "AnimationEffect") {
            // Searching backwards from position 0 can match only at the start, so the condition
            // above is a prefix test that leaves out both SlotGenerator and SlotGeneratorExtended.
            EXPECT_EQ(entry.name, entry.className);
        }
    }
}

TEST_F(PrototypeCatalogueTest, EveryEffectAPrototypeNamesIsAnEffectOfTheFile) {
    // Counts the references found, so that the test cannot pass merely because no entry has a
    // value under these names.
    int named = 0;
    for (const auto& entry : catalogue.entries())
        for (const char* value : {"destroyingEffect", "mixEffect", "reachedTheTargetEffect", "rocketEffect",
                                  "mixingNodeEffect"}) {
            const auto* effect = entry.Value(value);
            // The effects are optional: Value gives null for one the entry does not have, and that
            // is no failure.
            if (!effect) continue;
            ++named;
            const auto* target = catalogue.Find(effect->Text);
            ASSERT_NE(target, nullptr) << entry.name << " " << value << " names " << effect->Text;
            EXPECT_EQ(target->kind, PrototypeCatalogue::Kind::Effect) << entry.name << " " << value;
        }
    EXPECT_GT(named, 0);
    // One reference is checked against a fixed name, since the loop shows only that names lead to
    // effects, not that they are the right ones.
    const auto* chip = catalogue.Find("SimpleChip");
    ASSERT_NE(chip, nullptr);
    ASSERT_NE(chip->Value("destroyingEffect"), nullptr);
    EXPECT_EQ(chip->Value("destroyingEffect")->Text, "ChipBurst");
}

TEST_F(PrototypeCatalogueTest, ValuesComeFromTheFile) {
    const auto* horizontal = catalogue.Find("HorizontalBomb");
    ASSERT_NE(horizontal, nullptr);
    // The line bombs share the class CrossBomb and are told apart by values such as these: the
    // horizontal one has left and right set but not top.
    EXPECT_TRUE(horizontal->Value("left")->Bool());
    EXPECT_TRUE(horizontal->Value("right")->Bool());
    EXPECT_FALSE(horizontal->Value("top")->Bool());
    // The size is optional: an entry without one gives an empty result, not a size of one by one.
    EXPECT_EQ(catalogue.Find("GummyBear")->BigSize(), (Kit::int2{2, 2}));
    EXPECT_FALSE(catalogue.Find("Ice")->BigSize().has_value());
}

TEST_F(PrototypeCatalogueTest, BuildsThePrototypesOfRegisteredClassesOnly) {
    auto* registry = Engine::GameObject::Create("Content")->AddComponent<Kit::Content>();
    std::vector<std::string> built;
    // Factories are registered by class and not by prototype, so this single one serves all three
    // line bombs; the entry passed in tells it which is being built.
    PrototypeCatalogue::RegisterFactory(
        "CrossBomb", [&](Engine::GameObject& prototype, const PrototypeCatalogue::Entry& entry) {
            prototype.AddComponent<LiveChip>();
            prototype.AddComponent<Tint>()->reward = entry.Value("destroyReward")->Float;
            built.push_back(entry.name);
        });
    EXPECT_TRUE(PrototypeCatalogue::HasFactory("CrossBomb"));
    EXPECT_FALSE(PrototypeCatalogue::HasFactory("Ice"));
    // The result counts the prototypes built, here 3 out of the whole file. Classes without a
    // factory are passed over without an error, which the check of errorTexts below confirms.
    EXPECT_EQ(catalogue.BuildAll(*registry), 3);
    EXPECT_EQ(built, (std::vector<std::string>{"HorizontalBomb", "VerticalBomb", "CrossBomb"}));
    // Emit takes the prototype's name, not its class. The reward on the emitted object shows that
    // the components set up by the factory, with their values, reach the copy.
    auto* bomb = Kit::Content::Emit<LiveChip>("VerticalBomb");
    ASSERT_NE(bomb, nullptr);
    EXPECT_FLOAT_EQ(bomb->GetComponent<Tint>()->reward, 3);
    EXPECT_EQ(Kit::Content::GetPrototype("Ice"), nullptr) << "known, but no factory yet";
    EXPECT_TRUE(errorTexts.empty());

    // Asking for a single prototype is stricter than BuildAll: each call that cannot build gives
    // null and logs one error. The two errors differ, as Ice is known but has no factory, while
    // Unicorn is not in the file.
    EXPECT_EQ(catalogue.Build("Ice", *registry), nullptr);
    EXPECT_EQ(catalogue.Build("Unicorn", *registry), nullptr);
    ASSERT_EQ(errorTexts.size(), 2u);
    EXPECT_NE(errorTexts[0].find("no factory builds class Ice"), std::string::npos);
    EXPECT_NE(errorTexts[1].find("No prototype is named \"Unicorn\""), std::string::npos);
}

TEST(PrototypeCatalogueFileTest, ABadFileNamesTheProblemAndLine) {
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"<prototypes>\n<prototype name=\"A\" class=\"A\" kind=\"chip\"/>\n<prototype name=\"A\" class=\"B\" "
         "kind=\"chip\"/>\n</prototypes>",
         "cat.xml:3: prototype \"A\" is listed twice"},
        {"<prototypes>\n<prototype name=\"A\" kind=\"chip\"/></prototypes>",
         "cat.xml:2: prototype \"A\" has no \"class\""},
        {"<prototypes><prototype class=\"A\" kind=\"chip\"/></prototypes>",
         "cat.xml:1: a <prototype> has no \"name\""},
        {"<prototypes><prototype name=\"A\" class=\"A\" kind=\"gadget\"/></prototypes>",
         "unknown kind \"gadget\""},
        {"<prototypes><prototype name=\"A\" class=\"A\" kind=\"chip\"><param name=\"x\" "
         "value=\"y\"/></prototype></prototypes>",
         "\"value\" of <param>: \"y\" is not a number"},
        {"<levels/>", "not <prototypes>"},
        {"<prototypes>", "cat.xml:line 1: the XML does not parse"},
    };
    for (const auto& c : cases) {
        auto catalogue = PrototypeCatalogue::Parse(c.text, "cat.xml");
        ASSERT_FALSE(catalogue.ok()) << c.text;
        // Looks for a part of the message, which lets some cases leave out the file name and line.
        EXPECT_NE(catalogue.error().find(c.message), std::string::npos)
            << c.text << "\n  gave: " << catalogue.error();
    }
}

TEST(PrototypeCatalogueFileTest, EveryEntryKnowsTheLineItStartsOn) {
    // Entries on one line, entries spread over lines, comments and blank lines in between.
    const std::string text =
        "<prototypes>\n"
        "<prototype name=\"A\" class=\"A\" kind=\"chip\"/><prototype name=\"B\" class=\"B\" kind=\"chip\"/>\n"
        "\n<!-- a\ncomment -->\n"
        "<prototype name=\"C\" class=\"C\" kind=\"chip\">\n  <param name=\"x\" value=\"1\"/>\n</prototype>\n"
        "\n\n<prototype\n name=\"D\" class=\"D\" kind=\"chip\"/>\n"
        "</prototypes>\n";
    auto catalogue = PrototypeCatalogue::Parse(text, "cat.xml");
    ASSERT_TRUE(catalogue.ok()) << catalogue.error();
    std::vector<std::pair<std::string, int>> lines;
    for (const auto& entry : catalogue.value().entries()) lines.emplace_back(entry.name, entry.line);
    const std::vector<std::pair<std::string, int>> expected{{"A", 2}, {"B", 2}, {"C", 6}, {"D", 11}};
    EXPECT_EQ(lines, expected);
}

}  // namespace
