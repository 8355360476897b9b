// What the world calls each frame: only components that update stay in its list (one without an
// Update of its own is asked once and leaves), in the order they were enabled, through disabling,
// enabling and cloning; and class-wide states found fast stay each world's own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/World.h"

using namespace Kestrov::Engine;

namespace {

std::vector<std::string>* updates = nullptr;

class Ticking : public Component {
    KESTROV_COMPONENT(Ticking)
public:
    std::string label;

protected:
    void Update() override { updates->push_back(label); }
};

// Has routines and a start but nothing to do each frame.
class Still : public Component {
    KESTROV_COMPONENT(Still)
public:
    int starts = 0;

protected:
    void Start() override { ++starts; }
};

struct Counted {
    int value = 0;
};

}  // namespace

TEST(WorldUpdateList, OnlyComponentsThatUpdateAreCalledInTheOrderTheyWereEnabled) {
    std::vector<std::string> calls;
    updates = &calls;
    World world(1);
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    a->AddComponent<Ticking>()->label = "a1";
    Still* still = b->AddComponent<Still>();
    b->AddComponent<Ticking>()->label = "b1";
    a->AddComponent<Ticking>()->label = "a2";
    world.RunFrames(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "a2", "a1", "b1", "a2", "a1", "b1", "a2"}));
    EXPECT_EQ(still->starts, 1);

    // b goes away and comes back: its ticking component joins at the end, the still one never again.
    calls.clear();
    b->SetActive(false);
    world.Frame();
    b->SetActive(true);
    world.Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "a2", "a1", "a2", "b1"}));

    // A copy of a still component is still; a copy of a ticking one ticks.
    calls.clear();
    GameObject* copy = b->Clone();
    copy->GetComponent<Ticking>()->label = "copy";
    world.Frame();
    world.Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "a2", "b1", "copy", "a1", "a2", "b1", "copy"}));
    EXPECT_EQ(copy->GetComponent<Still>()->starts, 2);  // The count it was copied with, and its own start.

    // Destroyed: it lasts to the end of its frame, then only the rest are called, in order.
    calls.clear();
    GameObject::Destroy(a);
    world.Frame();
    world.Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "a2", "b1", "copy", "b1", "copy"}));
    updates = nullptr;
}

TEST(WorldUpdateList, EachWorldKeepsItsOwnStatesHoweverOftenTheyAreAskedFor) {
    World* first = new World(1);
    World second(2);
    for (int i = 0; i < 3; ++i) {
        ++first->State<Counted>().value;
        second.State<Counted>().value += 10;
    }
    EXPECT_EQ(first->State<Counted>().value, 3);
    EXPECT_EQ(second.State<Counted>().value, 30);
    delete first;
    // A new world, perhaps where the old one was, starts with fresh states.
    for (int i = 0; i < 4; ++i) {
        World fresh(3);
        EXPECT_EQ(fresh.State<Counted>().value, 0);
        ++fresh.State<Counted>().value;
        EXPECT_EQ(fresh.State<Counted>().value, 1);
    }
    EXPECT_EQ(second.State<Counted>().value, 30);
}
