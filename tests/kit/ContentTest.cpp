/*
 * Tests a registry of named prototypes and the live copies emitted from them. The fixture builds a
 * world holding a registry with two prototypes, and the tests then work mostly through static
 * calls, which reach the registry of the current world. An emitted copy joins a shared list of
 * live content and leaves it when killed or destroyed. Killing takes it off the list at once,
 * while the object itself exists until the world runs its next frame, so several tests call Frame
 * before they check that something is gone. Further tests cover tagged objects and compare the
 * name lookup with a plain search after random changes.
 */
#include <gtest/gtest.h>

#include "engine/World.h"
#include "kit/Content.h"
#include "kit/ObjectTag.h"
#include "kit/URandom.h"

using namespace Kestrov;
using Engine::GameObject;
using Engine::LogType;
using Engine::World;

namespace {

struct Chip : Kit::ILiveContent {
    KESTROV_COMPONENT(Chip)
public:
    int value = 0;
    int initialized = 0;
    // Null in the prototype, so OnKill counts only for chips a test has pointed at its own
    // counter. The counter lives in the test, so it can still be read after the chips are
    // destroyed, and several chips can share it.
    int* kills = nullptr;
    void Initialize() override { ++initialized; }
    void OnKill() override {
        if (kills) ++*kills;
    }
};

// A second live type with no data, so that queries by type have something to leave out.
struct Block : Kit::ILiveContent {
    KESTROV_COMPONENT(Block)
};

// Not live content, only an extra part on the prototype, which shows that a copy brings along
// components other than the one asked for.
struct Marker : Engine::Component {
    KESTROV_COMPONENT(Marker)
};

class ContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only errors are kept, in order, so a test can compare both their wording and their
        // number.
        errors = world.log().Subscribe([this](LogType type, const std::string& text) {
            if (type == LogType::Error) errorTexts.push_back(text);
        });
        registry = GameObject::Create("Content")->AddComponent<Kit::Content>();
        auto* chip = registry->CreatePrototype("SimpleChip");
        // Differs from the default 0, so a copy that reads 7 must have taken the value from the
        // prototype.
        chip->AddComponent<Chip>()->value = 7;
        chip->AddComponent<Marker>();
        registry->CreatePrototype("Stone")->AddComponent<Block>();
    }

    // Declared first and so destroyed last, after the connection to its log.
    World world{1};
    Engine::ScopedConnection errors;
    std::vector<std::string> errorTexts;
    Kit::Content* registry = nullptr;
};

TEST_F(ContentTest, EmitMakesAnInitializedLiveCopyOfThePrototypeWithAllItsParts) {
    Chip* chip = Kit::Content::Emit<Chip>("SimpleChip");
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->value, 7);
    EXPECT_EQ(chip->initialized, 1);
    EXPECT_NE(chip->GetComponent<Marker>(), nullptr);
    EXPECT_EQ(chip->gameObject()->name(), "SimpleChip");
    // The original of a component is the matching component on the prototype, not the prototype's
    // game object.
    EXPECT_EQ(chip->original(), Kit::Content::GetPrototype<Chip>("SimpleChip"));
    EXPECT_TRUE(chip->gameObject()->activeInHierarchy());
    // One, although both prototypes carry live content components too: prototypes are not on the
    // list.
    EXPECT_EQ(Kit::ILiveContent::all().size(), 1u);
}

TEST_F(ContentTest, EmittingFromALiveCopyCopiesItsPrototype) {
    Chip* first = Kit::Content::Emit<Chip>("SimpleChip");
    // Value and name both change on the live copy, so a second chip cloned from it would show 99
    // and "renamed" instead of 7 and "SimpleChip".
    first->value = 99;
    first->gameObject()->SetName("renamed");
    Chip* second = Kit::Content::Emit<Chip>(first);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->value, 7);
    EXPECT_EQ(second->original(), first->original());
    EXPECT_EQ(second->gameObject()->name(), "SimpleChip");
}

TEST_F(ContentTest, FailuresLogTheirExactMessageAndChangeNothing) {
    EXPECT_EQ(Kit::Content::Emit("NoSuchThing"), nullptr);
    // Built on the stack, neither a prototype nor emitted from one, so it has no original to copy.
    Chip foreign;
    EXPECT_EQ(Kit::Content::Emit<Chip>(&foreign), nullptr);
    ASSERT_EQ(errorTexts.size(), 2u);
    // Compared letter for letter, so a change of wording in the registry must be made here too.
    EXPECT_EQ(errorTexts[0], "This is a wrong name. Content manager dosn't contain anything like this.");
    EXPECT_EQ(
        errorTexts[1],
        "This is a wrong reference. Use only original references from Content manager or instances which "
        "was created by original reference.");
    EXPECT_TRUE(Kit::ILiveContent::all().empty());
    // Lookups of unknown names give none, silently.
    EXPECT_EQ(Kit::Content::GetPrototype("NoSuchThing"), nullptr);
    EXPECT_EQ(Kit::Content::GetItem("NoSuchThing"), nullptr);
    EXPECT_EQ(errorTexts.size(), 2u);
}

TEST_F(ContentTest, AMissingPrototypeIsDroppedAtInitialisation) {
    GameObject* doomed = registry->CreatePrototype("Doomed");
    doomed->AddComponent<Block>();
    // Destroyed at once rather than at the end of the frame, so the registry's item is already
    // empty when Initialize goes over it.
    GameObject::DestroyImmediate(doomed);
    Kit::Content::Initialize();
    EXPECT_EQ(Kit::Content::Names(), (std::vector<std::string>{"SimpleChip", "Stone"}));
    EXPECT_NE(Kit::Content::GetPrototype("Stone"), nullptr);
}

TEST_F(ContentTest, GetAllKeepsEmissionOrderAndKillEverythingEmptiesIt) {
    int kills = 0;
    Chip* a = Kit::Content::Emit<Chip>("SimpleChip");
    Kit::Content::Emit<Block>("Stone");
    Chip* b = Kit::Content::Emit<Chip>("SimpleChip");
    a->kills = b->kills = &kills;
    // The block emitted between the two chips is left out, and the chips keep their order.
    EXPECT_EQ(Kit::ILiveContent::GetAll<Chip>(), (std::vector<Chip*>{a, b}));
    EXPECT_EQ(Kit::ILiveContent::Count<Block>(), 1);
    EXPECT_TRUE(Kit::ILiveContent::Contains<Chip>([&](Chip* c) { return c == b; }));
    Kit::ILiveContent::KillEverything();
    EXPECT_EQ(kills, 2);
    EXPECT_TRUE(Kit::ILiveContent::all().empty());
    Engine::WeakRef<Chip> weak(a);
    EXPECT_TRUE(weak);  // Destruction waits for the end of the frame.
    world.Frame();
    EXPECT_FALSE(weak);
    // The prototype has this name too and was not killed, so null also shows that prototypes are
    // not found among the world's roots.
    EXPECT_EQ(world.FindRoot("SimpleChip"), nullptr);
}

TEST_F(ContentTest, KillRemovesFromTheListAndALiveObjectDestroyedWithItsParentLeavesItToo) {
    Chip* a = Kit::Content::Emit<Chip>("SimpleChip");
    Chip* b = Kit::Content::Emit<Chip>("SimpleChip");
    a->Kill();
    EXPECT_EQ(Kit::ILiveContent::GetAll<Chip>(), (std::vector<Chip*>{b}));
    GameObject* folder = GameObject::Create("Folder");
    b->gameObject()->SetParent(folder);
    // Kill is never called on b; it has to leave the list through the destruction of its parent
    // alone.
    GameObject::Destroy(folder);
    world.Frame();
    EXPECT_TRUE(Kit::ILiveContent::all().empty());
}

TEST_F(ContentTest, AnObjectKilledTwiceBeforeTheFrameEndsGetsOnKillOnce) {
    // A blast kills a chip whose own routine then kills it again while it still exists this frame;
    // KillEverything at the level's end must not count it a third time.
    int kills = 0;
    Chip* chip = Kit::Content::Emit<Chip>("SimpleChip");
    chip->kills = &kills;
    Chip* other = Kit::Content::Emit<Chip>("SimpleChip");
    other->kills = &kills;
    chip->Kill();
    chip->Kill();
    EXPECT_TRUE(chip->IsKilled());
    Kit::ILiveContent::KillEverything();
    other->Kill();
    world.Frame();
    // One from the first Kill of chip and one from KillEverything for other; the repeated kills,
    // before and after KillEverything, add nothing.
    EXPECT_EQ(kills, 2);
}

TEST_F(ContentTest, ALookupInitialisesTheRegistryFirst) {
    registry->CreatePrototype("Late")->AddComponent<Block>();
    // Must come before the lookup below, which is what initialises the registry.
    EXPECT_FALSE(Kit::Content::IsInitialized());
    EXPECT_NE(Kit::Content::GetPrototype<Block>("Late"), nullptr);
    EXPECT_TRUE(Kit::Content::IsInitialized());
}

TEST_F(ContentTest, TheNameMapFollowsPrototypesAddedRenamedReplacedAndRepeatedAfterItWasBuilt) {
    Kit::Content::Initialize();
    GameObject* stone = Kit::Content::GetPrototype("Stone");
    ASSERT_NE(stone, nullptr);
    // Added after the map was built, one of them under a name already taken: the first one keeps it.
    GameObject* late = registry->CreatePrototype("Late");
    GameObject* secondStone = registry->CreatePrototype("Stone");
    EXPECT_EQ(Kit::Content::GetPrototype("Late"), late);
    EXPECT_EQ(Kit::Content::GetPrototype("Stone"), stone);
    // A single message, although two lookups followed the repeated name.
    EXPECT_EQ(errorTexts, (std::vector<std::string>{"Two prototypes are named \"Stone\"; the second is ignored"}));
    // A prototype renamed after it was indexed is found under its new name only; the repeated name
    // goes to the one left with it.
    stone->SetName("Pebble");
    Kit::Content::Initialize();
    EXPECT_EQ(Kit::Content::GetPrototype("Pebble"), stone);
    EXPECT_EQ(Kit::Content::GetPrototype("Stone"), secondStone);
    // An indexed item replaced in place by another object of the same name.
    GameObject* newLate = GameObject::Create("Late");
    // Index 2 is "Late": the items are SimpleChip, the renamed Stone, Late and the second Stone.
    registry->cItems[2].item = newLate;
    Kit::Content::Initialize();
    EXPECT_EQ(Kit::Content::GetPrototype("Late"), newLate);
    // A prototype that went is dropped, and the rest stay found.
    GameObject::DestroyImmediate(secondStone);
    Kit::Content::Initialize();
    EXPECT_EQ(Kit::Content::GetPrototype("Stone"), nullptr);
    EXPECT_EQ(Kit::Content::Names(), (std::vector<std::string>{"SimpleChip", "Pebble", "Late"}));
    EXPECT_NE(Kit::Content::GetPrototype<Chip>("SimpleChip"), nullptr);
    // The view covers just the six characters of "Pebble" with more text right behind them, so the
    // lookup must respect its length and not read on to a terminating zero.
    EXPECT_EQ(Kit::Content::GetPrototype(std::string_view("Pebble, and more").substr(0, 6)), stone);
}

TEST(ComponentAssistant, MainIsPerWorldAndReadsNullOnceDestroyed) {
    World a(1);
    Engine::WorldScope scopeA(a);
    auto* registryA = GameObject::Create("Content")->AddComponent<Kit::Content>();
    EXPECT_EQ(Kit::Content::main(), registryA);
    {
        World b(2);
        Engine::WorldScope scopeB(b);
        // World b has no registry, so the one in world a must not show through while b is current.
        EXPECT_EQ(Kit::Content::main(), nullptr);
    }
    EXPECT_EQ(Kit::Content::main(), registryA);
    GameObject::Destroy(registryA->gameObject());
    a.Frame();
    EXPECT_EQ(Kit::Content::main(), nullptr);
}

TEST(ObjectTag, InitializeRegistersInactiveObjectsInSceneOrderAndDestroyedOnesLeave) {
    World world(1);
    GameObject* panel = GameObject::Create("Panel");
    panel->SetActive(false);
    GameObject* moves = GameObject::Create("Moves", panel);
    moves->AddComponent<Kit::ObjectTag>()->tag = "MovesCounter";
    GameObject* other = GameObject::Create("Other");
    other->AddComponent<Kit::ObjectTag>()->tag = "MovesCounter";
    Kit::ObjectTag::Initialize();
    // The panel is inactive, and its child is still registered, ahead of the root created after
    // the panel.
    EXPECT_EQ(Kit::ObjectTag::Get("MovesCounter"), (std::vector<GameObject*>{moves, other}));
    EXPECT_EQ(Kit::ObjectTag::GetFirst("Nothing"), nullptr);
    EXPECT_NE(Kit::ObjectTag::GetRandom("MovesCounter"), nullptr);
    GameObject::Destroy(moves);
    world.Frame();
    // Initialize is not called again: the destroyed object leaves the tag's list by itself.
    EXPECT_EQ(Kit::ObjectTag::Get("MovesCounter"), (std::vector<GameObject*>{other}));
}

}  // namespace

// The name map is brought up to date item by item; after any mix of additions, renames and
// destroyed prototypes it must give what a map built afresh from the items gives: each name the
// first live prototype carrying it.
TEST_F(ContentTest, TheNameMapAfterAdditionsRenamesAndLossesIsTheOneBuiltAfresh) {
    const std::vector<std::string> names = {"A", "B", "C", "SimpleChip", "Stone"};
    // A fixed seed repeats the same sequence, so a failing step can be reproduced.
    Kit::URandom random(17);
    // Gives an index from 0 to count - 1; count must not be 0, or the upper bound would be -1.
    auto pick = [&random](size_t count) {
        return static_cast<size_t>(random.Range(0, static_cast<int>(count) - 1));
    };
    // The reference answer: a plain walk in item order, skipping destroyed prototypes, with no map
    // involved.
    auto expected = [&](const std::string& name) -> GameObject* {
        for (const auto& item : registry->cItems)
            if (item.item && item.item->name() == name) return item.item.get();
        return nullptr;
    };
    for (int step = 0; step < 400; ++step) {
        const size_t what = pick(3);
        // Collected anew in each step, since pointers kept from an earlier step could belong to
        // destroyed prototypes.
        std::vector<GameObject*> live;
        for (const auto& item : registry->cItems)
            if (item.item) live.push_back(item.item.get());
        const std::string& name = names[pick(names.size())];
        // With nothing live, a prototype is added whatever was drawn, which also keeps pick from
        // being called with 0 below.
        if (what == 0 || live.empty()) {
            registry->CreatePrototype(name)->AddComponent<Block>();
        } else if (what == 1) {
            live[pick(live.size())]->SetName(name);
        } else if (what == 2 && live.size() > 2) {
            // Reached only with three or more live; with one or two, this draw changes nothing and
            // the step just checks again.
            GameObject::DestroyImmediate(live[pick(live.size())]);
        }
        Kit::Content::Initialize();
        for (const std::string& each : names)
            ASSERT_EQ(Kit::Content::GetPrototype(each), expected(each))
                << "step " << step << ", name " << each;
    }
}
