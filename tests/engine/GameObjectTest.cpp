// Scene objects: transforms through the hierarchy, activation and the hook order, tags, deferred
// destruction with weak references, component destruction, and cloning a tree with references.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/World.h"

using namespace Kestrov::Engine;

namespace {

// A test declares its log before its World: the world's teardown still calls OnDisable and OnDestroy.
using HookLog = std::vector<std::string>;

// Writes "<name>.<Hook>" into a log for every hook the engine calls.
class Recorder : public Component {
    KESTROV_COMPONENT(Recorder)
public:
    // The log is borrowed and must outlive the component. A clone carries the same pointer and
    // name, so its hooks appear in the same log under the same label.
    Recorder(HookLog* log, std::string name) : log_(log), name_(std::move(name)) {}
    // Kept apart from the log, so it still holds the total after a test clears the log.
    int updates = 0;
    const std::string& label() const { return name_; }

protected:
    void Awake() override { Write("Awake"); }
    void OnEnable() override { Write("OnEnable"); }
    void Start() override { Write("Start"); }
    void Update() override {
        ++updates;
        Write("Update");
    }
    void OnDisable() override { Write("OnDisable"); }
    void OnDestroy() override { Write("OnDestroy"); }

private:
    void Write(const char* hook) { log_->push_back(name_ + "." + hook); }
    HookLog* log_;
    std::string name_;
};

// Holds references into its own tree, moved onto the copies when cloned.
class Linker : public Component {
    KESTROV_COMPONENT(Linker)
public:
    GameObject* target = nullptr;
    Recorder* recorder = nullptr;
    // Tests point this at the same child as `target`, to cover the weak form of a reference beside
    // the raw one.
    WeakRef<GameObject> weakTarget;
    // Plain data that RemapReferences leaves alone; a clone must carry it over unchanged.
    int value = 0;
    // What Awake saw, to prove a copy's hooks run once its references are ready.
    GameObject* targetSeenInAwake = nullptr;
    size_t childCountSeenInAwake = 0;

    // Map returns the copy for anything inside the cloned tree and the same pointer for anything
    // outside it, so each field can be passed through without asking where it points. The weak
    // reference is unwrapped to a raw pointer for the lookup and wrapped again by the assignment.
    void RemapReferences(const CloneMap& map) override {
        target = map.Map(target);
        recorder = map.Map(recorder);
        weakTarget = map.Map(weakTarget.get());
    }

protected:
    void Awake() override {
        // If a clone's Awake ran before remapping, this would hold the original's child instead of
        // the copy's.
        targetSeenInAwake = target;
        childCountSeenInAwake = gameObject()->childCount();
    }
};

// Compares each axis with a small tolerance, since rotating by 90 degrees in floats does not give
// exact zeros and ones.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

}  // namespace

// ---- Transforms ----

struct TransformCase {
    // Doubles as the suffix of the generated test name, so it must be unique and free of spaces
    // and punctuation.
    const char* name;
    Vector3 parentPosition;
    Vector3 parentScale;
    // In degrees; a positive angle turns the x axis towards the y axis, as 90 takes (1, 0) to (0,
    // 1).
    float parentRotation;
    Vector3 childLocal;
    Vector3 expectedWorld;
};
// GoogleTest finds this overload by argument lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const TransformCase& c, std::ostream* out) { *out << c.name; }

class TransformThroughParent : public testing::TestWithParam<TransformCase> {};

// The order matters once the parent both scales and moves. In the case "all", (1, 0) is scaled to
// (2, 0), turned to (0, 2) and shifted by (1, 1) to give (1, 3); shifting first would end
// elsewhere.
TEST_P(TransformThroughParent, ChildWorldPositionAppliesScaleThenRotationThenTranslation) {
    // Create takes no world argument, yet its objects belong to this world, so the world has to
    // exist before the first object does.
    World world(1);
    const TransformCase& c = GetParam();
    GameObject* parent = GameObject::Create("parent");
    parent->localPosition = c.parentPosition;
    parent->localScale = c.parentScale;
    parent->localRotation = c.parentRotation;
    GameObject* child = GameObject::Create("child", parent);
    child->localPosition = c.childLocal;
    ExpectNear(child->position(), c.expectedWorld);
    // The inverse brings the world point back to the local one.
    ExpectNear(parent->InverseTransformPoint(child->position()), c.childLocal);
    // Setting the world position writes the matching local position.
    child->SetPosition({7, -3, 0});
    // Holds for each case because none has a zero scale, which could not be undone. In "all", the
    // offset (6, -4) from the parent turns back to (-4, -6) and halves to a local (-2, -3).
    ExpectNear(child->position(), {7, -3, 0});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TransformThroughParent,
    testing::Values(TransformCase{"translation", {10, 5, 0}, {1, 1, 1}, 0, {1, 2, 0}, {11, 7, 0}},
                    TransformCase{"scale", {0, 0, 0}, {2, 3, 1}, 0, {1, 1, 0}, {2, 3, 0}},
                    TransformCase{"rotation90", {0, 0, 0}, {1, 1, 1}, 90, {1, 0, 0}, {0, 1, 0}},
                    TransformCase{"all", {1, 1, 0}, {2, 2, 1}, 90, {1, 0, 0}, {1, 3, 0}},
                    TransformCase{"negativeScale", {0, 0, 0}, {-1, 1, 1}, 0, {2, 1, 0}, {-2, 1, 0}}),
    [](const testing::TestParamInfo<TransformCase>& info) { return std::string(info.param.name); });

TEST(GameObjectTransform, GrandchildCombinesEveryAncestorAndLossyScaleMultiplies) {
    World world(1);
    GameObject* a = GameObject::Create("a");
    a->localPosition = {1, 0, 0};
    a->localScale = {2, 2, 1};
    GameObject* b = GameObject::Create("b", a);
    b->localPosition = {1, 0, 0};  // World (3, 0).
    b->localRotation = 90;
    b->localScale = {0.5f, 3, 1};
    GameObject* c = GameObject::Create("c", b);
    c->localPosition = {1, 0,
                        0};  // b scales to (0.5, 0), rotates to (0, 0.5), a doubles: (0, 1) from (3, 0).
    ExpectNear(c->position(), {3, 1, 0});
    // Lossy scale is the per-axis product up the chain: 2 * 0.5 = 1 and 2 * 3 = 6, with `c` itself
    // left at its default scale.
    ExpectNear(c->lossyScale(), {1, 6, 1});
}

TEST(GameObjectTransform, SetParentKeepsTheWorldPositionOnlyWhenAsked) {
    World world(1);
    GameObject* parent = GameObject::Create("parent");
    parent->localPosition = {10, 0, 0};
    parent->localScale = {2, 2, 1};
    GameObject* kept = GameObject::Create("kept");
    kept->localPosition = {4, 4, 0};
    kept->SetParent(parent, true);
    ExpectNear(kept->position(), {4, 4, 0});
    // Keeping the world position undoes the parent's offset and scale: (4 - 10) / 2 = -3 and 4 / 2
    // = 2.
    ExpectNear(kept->localPosition, {-3, 2, 0});
    GameObject* moved = GameObject::Create("moved");
    moved->localPosition = {4, 4, 0};
    moved->SetParent(parent);
    ExpectNear(moved->localPosition, {4, 4, 0});
    // Without the flag the local position stays and the world one jumps: 10 + 2 * 4 = 18 and 2 * 4
    // = 8.
    ExpectNear(moved->position(), {18, 8, 0});
    // Back to the root, and a loop is refused.
    kept->SetParent(nullptr, true);
    ExpectNear(kept->position(), {4, 4, 0});
    EXPECT_EQ(kept->parent(), nullptr);
    // `moved` is already a child of `parent`, so this would close a cycle. The call leaves both
    // parents as they were.
    parent->SetParent(moved);
    EXPECT_EQ(parent->parent(), nullptr);
    EXPECT_EQ(moved->parent(), parent);
}

// ---- Activation and hooks ----

TEST(GameObjectActivation, ActiveInHierarchyFollowsEveryAncestor) {
    World world(1);
    GameObject* root = GameObject::Create("root");
    GameObject* middle = GameObject::Create("middle", root);
    GameObject* leaf = GameObject::Create("leaf", middle);
    root->SetActive(false);
    EXPECT_FALSE(leaf->activeInHierarchy());
    // An object's own flag is not touched by its ancestors; the hierarchy state combines it with
    // theirs.
    EXPECT_TRUE(leaf->activeSelf());
    // Switched off while `root` is off too, so that turning `root` on again shows `middle` still
    // blocking the leaf.
    middle->SetActive(false);
    root->SetActive(true);
    EXPECT_FALSE(leaf->activeInHierarchy());
    middle->SetActive(true);
    EXPECT_TRUE(leaf->activeInHierarchy());
    // Moving under an inactive parent deactivates, moving out activates again.
    GameObject* off = GameObject::Create("off");
    off->SetActive(false);
    leaf->SetParent(off);
    EXPECT_FALSE(leaf->activeInHierarchy());
    leaf->SetParent(nullptr);
    EXPECT_TRUE(leaf->activeInHierarchy());
}

TEST(GameObjectActivation, HooksRunAwakeOnceEnableDisableEachTimeAndStartOnceBeforeTheFirstUpdate) {
    HookLog log;
    World world(1);
    GameObject* object = GameObject::Create("o");
    auto* first = object->AddComponent<Recorder>(&log, "a");
    // On an active object both hooks run inside AddComponent, before it returns and without
    // waiting for a frame.
    EXPECT_EQ(log, (HookLog{"a.Awake", "a.OnEnable"}));
    log.clear();
    world.Frame();
    EXPECT_EQ(log, (HookLog{"a.Start", "a.Update"}));
    log.clear();
    object->SetActive(false);
    object->SetActive(true);
    world.Frame();
    // Start is absent because it already ran in the first frame; switching the object off and on
    // repeats just the disable and enable hooks.
    EXPECT_EQ(log, (HookLog{"a.OnDisable", "a.OnEnable", "a.Update"}));
    EXPECT_EQ(first->updates, 2);
    log.clear();
    first->SetEnabled(false);
    world.Frame();
    first->SetEnabled(true);
    // The frame between the two calls adds nothing, as a disabled component gets no Update. Both
    // hooks come straight from SetEnabled.
    EXPECT_EQ(log, (HookLog{"a.OnDisable", "a.OnEnable"}));
}

TEST(GameObjectActivation, ComponentsOnAnInactiveObjectAwakeWhenItIsFirstActivated) {
    HookLog log;
    World world(1);
    GameObject* parent = GameObject::Create("p");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("c", parent);
    child->AddComponent<Recorder>(&log, "a");
    child->AddComponent<Recorder>(&log, "b");
    world.Frame();
    EXPECT_TRUE(log.empty());
    // The hooks run inside this call, before the next frame, and reach the child through its
    // parent. Awaking all components first means an OnEnable can rely on its neighbours having
    // been set up.
    parent->SetActive(true);
    // Every component of the object awakes before any is enabled.
    EXPECT_EQ(log, (HookLog{"a.Awake", "b.Awake", "a.OnEnable", "b.OnEnable"}));
    log.clear();
    world.Frame();
    // All pending Starts are done before the first Update, rather than each component starting and
    // updating in turn.
    EXPECT_EQ(log, (HookLog{"a.Start", "b.Start", "a.Update", "b.Update"}));
}

TEST(GameObjectActivation, AComponentDisabledBeforeItsFirstFrameStartsWhenFirstEnabled) {
    HookLog log;
    World world(1);
    GameObject* object = GameObject::Create("o");
    auto* recorder = object->AddComponent<Recorder>(&log, "a");
    // Awake and OnEnable have already run here, but Start has not. It stays owed through the two
    // disabled frames and is paid in the first frame after enabling.
    recorder->SetEnabled(false);
    world.Frame();
    world.Frame();
    EXPECT_EQ(log, (HookLog{"a.Awake", "a.OnEnable", "a.OnDisable"}));
    log.clear();
    recorder->SetEnabled(true);
    world.Frame();
    world.Frame();
    EXPECT_EQ(log, (HookLog{"a.OnEnable", "a.Start", "a.Update", "a.Update"}));
}

namespace {
// Adds a Recorder to its object from its own Start, and another one from its Update.
class Spawner : public Component {
    KESTROV_COMPONENT(Spawner)
public:
    explicit Spawner(HookLog* log) : log_(log) {}

protected:
    // This adds a component while the world is going through its pending Starts, so that pass must
    // cope with the list growing under it.
    void Start() override { gameObject()->AddComponent<Recorder>(log_, "fromStart"); }
    void Update() override {
        // Update runs each frame, so without the flag another Recorder would be added every time.
        if (!spawned_) gameObject()->AddComponent<Recorder>(log_, "fromUpdate");
        spawned_ = true;
    }

private:
    HookLog* log_;
    bool spawned_ = false;
};
}  // namespace

TEST(GameObjectActivation, ComponentsAddedDuringAFrameStartBeforeTheirFirstUpdate) {
    HookLog log;
    World world(1);
    GameObject::Create("o")->AddComponent<Spawner>(&log);
    world.Frame();
    // Added in Start: starts in the same pass and updates this frame, after the spawner (components
    // update in the order they were enabled). Added in Update: awakes at once, starts next frame.
    EXPECT_EQ(log, (HookLog{"fromStart.Awake", "fromStart.OnEnable", "fromStart.Start", "fromUpdate.Awake",
                            "fromUpdate.OnEnable", "fromStart.Update"}));
    log.clear();
    world.Frame();
    // The Recorder added during the last Update was too late for that frame's start pass, so it
    // starts now, ahead of the updates, and takes the last place in the order.
    EXPECT_EQ(log, (HookLog{"fromUpdate.Start", "fromStart.Update", "fromUpdate.Update"}));
}

TEST(GameObjectActivation, ComponentsUpdateInTheOrderTheyWereEnabledWhateverLeavesInBetween) {
    HookLog log;
    World world(1);
    GameObject* object = GameObject::Create("o");
    auto* a = object->AddComponent<Recorder>(&log, "a");
    object->AddComponent<Recorder>(&log, "b");
    // Placed on another object to show that the update order spans the world and is not kept per
    // object.
    GameObject::Create("other")->AddComponent<Recorder>(&log, "c");
    world.Frame();
    log.clear();
    // Removing the first must not move the last into its place.
    a->SetEnabled(false);
    world.Frame();
    a->SetEnabled(true);
    world.Frame();
    // Enabling again puts `a` at the end, not back in its old place. Filling its gap with the last
    // entry would have given "c" before "b".
    EXPECT_EQ(log, (HookLog{"a.OnDisable", "b.Update", "c.Update", "a.OnEnable", "b.Update", "c.Update",
                            "a.Update"}));
}

TEST(GameObject, TagsAndNamesAreKeptAndFound) {
    World world(1);
    GameObject* root = GameObject::Create("Board");
    root->SetTag("Field");
    GameObject* child = GameObject::Create("Cell", root);
    EXPECT_EQ(root->tag(), "Field");
    // A tag is not inherited: the parent has one and the child's stays empty.
    EXPECT_EQ(child->tag(), "");
    EXPECT_EQ(world.FindRoot("Board"), root);
    EXPECT_EQ(root->FindChild("Cell"), child);
    EXPECT_EQ(root->FindChild("Nothing"), nullptr);
    EXPECT_TRUE(child->IsChildOf(root));
    EXPECT_FALSE(root->IsChildOf(child));
}

// ---- Destruction ----

TEST(GameObjectDestroy, ObjectExistsUntilTheEndOfTheFrameThenWeakReferencesReadNull) {
    HookLog log;
    World world(1);
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent);
    parent->AddComponent<Recorder>(&log, "p");
    auto* childRecorder = child->AddComponent<Recorder>(&log, "c");
    world.Frame();
    log.clear();
    WeakRef<GameObject> weakParent(parent);
    WeakRef<GameObject> weakChild(child);
    WeakRef<Component> weakComponent(childRecorder);

    // Destroy just marks the object, its children and their components. The hooks and the freeing
    // wait for the end of the next Frame, so pointers and weak references work until then.
    GameObject::Destroy(parent);
    // Still there, marked as going.
    EXPECT_EQ(weakParent.get(), parent);
    EXPECT_EQ(weakChild.get(), child);
    EXPECT_FALSE(parent->exists());
    EXPECT_FALSE(child->exists());
    EXPECT_FALSE(childRecorder->exists());
    // Lookups by name already skip a marked object, although ObjectCount still includes it until
    // it is really gone.
    EXPECT_EQ(world.FindRoot("parent"), nullptr);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(world.ObjectCount(), 2u);

    world.Frame();
    EXPECT_EQ(weakParent.get(), nullptr);
    EXPECT_EQ(weakChild.get(), nullptr);
    EXPECT_EQ(weakComponent.get(), nullptr);
    EXPECT_FALSE(weakParent);
    EXPECT_EQ(world.ObjectCount(), 0u);
    EXPECT_TRUE(world.roots().empty());
    // The frame's updates still ran, then both disabled and destroyed, the child first.
    EXPECT_EQ(log,
              (HookLog{"p.Update", "c.Update", "c.OnDisable", "c.OnDestroy", "p.OnDisable", "p.OnDestroy"}));
}

TEST(GameObjectDestroy, DestroyingAChildLeavesTheParentAndDestroyingTwiceIsHarmless) {
    World world(1);
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent);
    GameObject::Create("sibling", parent);
    GameObject::Destroy(child);
    // The object is already marked, so a second request must not destroy it or run its hooks
    // twice. Null is accepted as well.
    GameObject::Destroy(child);
    GameObject::Destroy(nullptr);
    world.Frame();
    EXPECT_EQ(parent->childCount(), 1u);
    EXPECT_EQ(parent->GetChild(0)->name(), "sibling");
    EXPECT_EQ(world.ObjectCount(), 2u);
}

TEST(GameObjectDestroy, ComponentsOnANeverActiveObjectGetNoOnDestroy) {
    HookLog log;
    World world(1);
    GameObject* object = GameObject::Create("o");
    object->SetActive(false);
    object->AddComponent<Recorder>(&log, "a");
    GameObject::Destroy(object);
    world.Frame();
    // OnDestroy is the counterpart of Awake: a component that never awoke gets no teardown hooks,
    // though its object is still removed.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST(GameObjectDestroy, DestroyComponentRemovesOnlyThatComponentAtTheEndOfTheFrame) {
    HookLog log;
    World world(1);
    GameObject* object = GameObject::Create("o");
    auto* a = object->AddComponent<Recorder>(&log, "a");
    object->AddComponent<Recorder>(&log, "b");
    world.Frame();
    log.clear();
    WeakRef<Component> weakA(a);
    object->DestroyComponent(a);
    EXPECT_FALSE(a->exists());
    EXPECT_EQ(weakA.get(), a);
    // An assertion that ends the test, because the next line dereferences the result.
    ASSERT_NE(object->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(object->GetComponent<Recorder>()->label(), "b");  // The going one is no longer found.
    world.Frame();
    EXPECT_EQ(weakA.get(), nullptr);
    EXPECT_EQ(object->components().size(), 1u);
    // A component destroyed by itself gets no Update in its last frame, unlike the components of a
    // destroyed object, which still do. Its teardown hooks run after the updates.
    EXPECT_EQ(log, (HookLog{"b.Update", "a.OnDisable", "a.OnDestroy"}));
    log.clear();
    world.Frame();
    EXPECT_EQ(log, (HookLog{"b.Update"}));
}

namespace {
// Destroys another object from its OnDestroy (as a popup closing its shade would).
class DestroysOther : public Component {
    KESTROV_COMPONENT(DestroysOther)
public:
    GameObject* other = nullptr;

protected:
    // Runs while the world is already destroying. The new request must be picked up by the same
    // end-of-frame work, not left for the next frame.
    void OnDestroy() override { GameObject::Destroy(other); }
};
}  // namespace

TEST(GameObjectDestroy, ObjectsDestroyedByOnDestroyGoInTheSameFrame) {
    World world(1);
    GameObject* first = GameObject::Create("first");
    GameObject* second = GameObject::Create("second");
    first->AddComponent<DestroysOther>()->other = second;
    WeakRef<GameObject> weakSecond(second);
    GameObject::Destroy(first);
    world.Frame();
    EXPECT_FALSE(weakSecond);
    EXPECT_EQ(world.ObjectCount(), 0u);
}

// Destroys another tree at once from its OnDestroy, in the middle of its own tree's destruction.
class DestroysOtherAtOnce : public Component {
    KESTROV_COMPONENT(DestroysOtherAtOnce)
public:
    GameObject* other = nullptr;

protected:
    // Unlike Destroy, this tears the other tree down before it returns, so one destruction runs
    // nested inside another.
    void OnDestroy() override { GameObject::DestroyImmediate(other); }
};

TEST(GameObjectDestroy, ADestructionStartedFromOnDestroyFinishesBothTreesChildrenFirst) {
    HookLog log;
    World world(1);
    for (int round = 0; round < 2; ++round) {  // The second round reuses what the first one grew.
        log.clear();
        GameObject* a = GameObject::Create("a");
        a->AddComponent<Recorder>(&log, "a");
        GameObject* a1 = GameObject::Create("a1", a);
        a1->AddComponent<Recorder>(&log, "a1");
        GameObject::Create("a2", a)->AddComponent<Recorder>(&log, "a2");
        GameObject* b = GameObject::Create("b");
        b->AddComponent<Recorder>(&log, "b");
        GameObject::Create("b1", b)->AddComponent<Recorder>(&log, "b1");
        // Added after the Recorder on `a1`, so "a1.OnDestroy" is logged before the nested
        // destruction of `b` begins.
        a1->AddComponent<DestroysOtherAtOnce>()->other = b;
        log.clear();
        GameObject::DestroyImmediate(a);
        // The nested run finishes `b1` and `b` completely, then the outer one carries on with `a2`
        // and `a`. If both shared one list of what is left to destroy, the inner run could lose
        // the rest of the outer tree.
        EXPECT_EQ(log, (HookLog{"a1.OnDisable", "a1.OnDestroy", "b1.OnDisable", "b1.OnDestroy", "b.OnDisable",
                                "b.OnDestroy", "a2.OnDisable", "a2.OnDestroy", "a.OnDisable", "a.OnDestroy"}))
            << "round " << round;
        EXPECT_EQ(world.ObjectCount(), 0u) << "round " << round;
    }
}

TEST(GameObjectDestroy, WorldTeardownDestroysTheSceneWithOnDestroy) {
    HookLog log;
    {
        World world(1);
        GameObject* parent = GameObject::Create("p");
        parent->AddComponent<Recorder>(&log, "p");
        GameObject::Create("c", parent)->AddComponent<Recorder>(&log, "c");
        log.clear();
    }
    // The world ends with the block while the log, declared outside it, is still there to take the
    // teardown hooks.
    EXPECT_EQ(log, (HookLog{"c.OnDisable", "c.OnDestroy", "p.OnDisable", "p.OnDestroy"}));
}

// ---- Clone ----

TEST(GameObjectClone, CopiesTheTreeWithValuesAndMovesInternalReferencesOntoTheCopies) {
    HookLog log;
    World world(1);
    GameObject* outside = GameObject::Create("outside");
    GameObject* original = GameObject::Create("prototype");
    original->SetTag("Chip");
    original->localPosition = {1, 2, 3};
    original->localScale = {2, 2, 1};
    original->localRotation = 45;
    GameObject* child = GameObject::Create("child", original);
    child->localPosition = {5, 0, 0};
    GameObject* hidden = GameObject::Create("hidden", original);
    hidden->SetActive(false);
    auto* recorder = child->AddComponent<Recorder>(&log, "r");
    // Disabled so the test can tell whether the clone keeps a component's enabled state.
    recorder->SetEnabled(false);
    auto* linker = original->AddComponent<Linker>();
    linker->value = 42;
    linker->target = child;
    linker->recorder = recorder;
    linker->weakTarget = child;
    auto* outsideLinker = original->AddComponent<Linker>();
    outsideLinker->target = outside;  // Not in the tree: kept as it is.

    GameObject* holder = GameObject::Create("holder");
    GameObject* copy = original->Clone(holder);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), holder);
    EXPECT_EQ(copy->name(), "prototype");
    EXPECT_EQ(copy->tag(), "Chip");
    ExpectNear(copy->localPosition, {1, 2, 3});
    ExpectNear(copy->localScale, {2, 2, 1});
    EXPECT_FLOAT_EQ(copy->localRotation, 45);
    ASSERT_EQ(copy->childCount(), 2u);
    GameObject* childCopy = copy->FindChild("child");
    ASSERT_NE(childCopy, nullptr);
    ASSERT_NE(childCopy, child);
    ExpectNear(childCopy->localPosition, {5, 0, 0});
    EXPECT_FALSE(copy->FindChild("hidden")->activeSelf());

    auto linkers = copy->GetComponents<Linker>();
    // The count is asserted before indexing. The copies come in the order the originals were
    // added: [0] is the copy of `linker`, [1] that of `outsideLinker`.
    ASSERT_EQ(linkers.size(), 2u);
    EXPECT_EQ(linkers[0]->value, 42);
    EXPECT_EQ(linkers[0]->target, childCopy);
    EXPECT_EQ(linkers[0]->weakTarget.get(), childCopy);
    auto* recorderCopy = childCopy->GetComponent<Recorder>();
    ASSERT_NE(recorderCopy, nullptr);
    EXPECT_NE(recorderCopy, recorder);
    EXPECT_EQ(linkers[0]->recorder, recorderCopy);
    EXPECT_FALSE(recorderCopy->enabled());
    EXPECT_EQ(linkers[1]->target, outside);
    // The copy's Awake ran once the whole tree and its references were in place.
    EXPECT_EQ(linkers[0]->targetSeenInAwake, childCopy);
    EXPECT_EQ(linkers[0]->childCountSeenInAwake, 2u);
    // The original is untouched.
    EXPECT_EQ(linker->target, child);
    // Eight objects: `outside`, `holder`, three in the original tree and three in the copy.
    // Destroying the original takes three away and leaves five.
    EXPECT_EQ(world.ObjectCount(), 8u);
    // Copy and original live apart: destroying the original leaves the copy.
    GameObject::Destroy(original);
    world.Frame();
    // Reads through the remapped pointer after the original child is gone; a reference still aimed
    // at the original would now dangle.
    EXPECT_EQ(linkers[0]->target->name(), "child");
    EXPECT_EQ(world.ObjectCount(), 5u);
}

TEST(GameObjectClone, CloneOfAnInactivePrototypeRunsNoHooksUntilActivated) {
    HookLog log;
    World world(1);
    GameObject* prototype = GameObject::Create("prototype");
    prototype->SetActive(false);
    prototype->AddComponent<Recorder>(&log, "r");
    // The copy takes over the inactive state, so cloning by itself runs no hooks. The prototype is
    // never activated, so each entry logged later comes from the copy.
    GameObject* copy = prototype->Clone();
    world.Frame();
    EXPECT_TRUE(log.empty());
    copy->SetActive(true);
    world.Frame();
    EXPECT_EQ(log, (HookLog{"r.Awake", "r.OnEnable", "r.Start", "r.Update"}));
}

// Clones another tree from its Awake, that is in the middle of the clone that made it.
class ClonesInAwake : public Component {
    KESTROV_COMPONENT(ClonesInAwake)
public:
    GameObject* prototype = nullptr;
    GameObject* made = nullptr;

protected:
    // The result is kept in the copy's own `made`, so the test can reach the inner clone through
    // the outer one.
    void Awake() override { made = prototype->Clone(); }
};

TEST(GameObjectClone, ACloneMadeFromAHookOfAnotherLeavesThatClonesMapWhole) {
    World world(1);
    GameObject* inner = GameObject::Create("inner");
    GameObject* innerChild = GameObject::Create("innerChild", inner);
    inner->AddComponent<Linker>()->target = innerChild;
    inner->SetActive(false);
    GameObject* outer = GameObject::Create("outer");
    // Must come before ClonesInAwake is added. On an active object AddComponent would run Awake at
    // once, while `prototype` is still null.
    outer->SetActive(false);
    GameObject* outerChild = GameObject::Create("outerChild", outer);
    auto* outerLinker = outer->AddComponent<Linker>();
    outerLinker->target = outerChild;
    outer->AddComponent<ClonesInAwake>()->prototype = inner;

    for (int round = 0; round < 2; ++round) {  // The second round takes maps already used.
        // Holds the map beyond the Clone call, so the test can still ask which copy belongs to
        // which original after the nested clone has run.
        CloneMapLease lease;
        GameObject* copy = outer->Clone(nullptr, lease.map());
        copy->SetActive(true);  // Awake clones `inner` while this map is still lent.
        const GameObject* made = copy->GetComponent<ClonesInAwake>()->made;
        ASSERT_NE(made, nullptr);
        // The nested clone remapped its own reference, so it worked with a map of its own and not
        // with the outer one.
        EXPECT_EQ(made->GetComponent<Linker>()->target, made->FindChild("innerChild"));
        // Fails if the nested clone cleared or refilled the map that this lease still holds.
        EXPECT_EQ(lease.map().Map(outerLinker), copy->GetComponent<Linker>());
        EXPECT_EQ(lease.map().Map(outerChild), copy->FindChild("outerChild"));
        EXPECT_EQ(lease.map().Map(innerChild), innerChild);  // Not part of this clone.
    }
}

TEST(GameObjectDestroy, AWeakReferenceStaysNullWhenTheDestroyedObjectsBlockIsReused) {
    World world(1);
    GameObject* first = GameObject::Create("first");
    auto* firstLinker = first->AddComponent<Linker>();
    WeakRef<GameObject> weakFirst(first);
    WeakRef<Linker> weakFirstLinker(firstLinker);
    // Addresses kept as plain pointers, to be compared after the objects are gone but not read
    // through.
    const void* firstBlock = first;
    const void* firstLinkerBlock = firstLinker;
    GameObject::DestroyImmediate(first);
    // The same kinds of object and component as before, so the freed blocks fit the new requests.
    GameObject* second = GameObject::Create("second");
    auto* secondLinker = second->AddComponent<Linker>();
    // The pool hands the freed blocks out again, so the old references point where the new ones live.
    EXPECT_EQ(static_cast<const void*>(second), firstBlock);
    EXPECT_EQ(static_cast<const void*>(secondLinker), firstLinkerBlock);
    // The address alone cannot tell the old object from the new one in its place, so a weak
    // reference has to check more than its pointer.
    EXPECT_EQ(weakFirst.get(), nullptr);
    EXPECT_EQ(weakFirstLinker.get(), nullptr);
    // A reference taken from the new object works, which shows that the null above belongs to the
    // old references and not to the block.
    EXPECT_EQ(WeakRef<GameObject>(second).get(), second);
    EXPECT_EQ(WeakRef<Linker>(secondLinker).get(), secondLinker);
}

// Runs a whole frame from its OnDestroy, so the world destroys from inside its own destroying.
class RunsAFrameOnDestroy : public Component {
    KESTROV_COMPONENT(RunsAFrameOnDestroy)
public:
    World* world = nullptr;
    GameObject* other = nullptr;

protected:
    // Queues `other` first so that the nested frame has something to destroy while the outer
    // destruction is still under way.
    void OnDestroy() override {
        GameObject::Destroy(other);
        world->Frame();
    }
};

TEST(GameObjectDestroy, AFrameRunFromOnDestroyLeavesTheOuterDestroysListsAlone) {
    World world(1);
    GameObject* first = GameObject::Create("first");
    GameObject* second = GameObject::Create("second");
    GameObject* third = GameObject::Create("third");
    auto* runner = first->AddComponent<RunsAFrameOnDestroy>();
    runner->world = &world;
    runner->other = third;
    world.Frame();
    WeakRef<GameObject> weakSecond(second);
    WeakRef<GameObject> weakThird(third);
    GameObject::Destroy(first);
    GameObject::Destroy(second);  // In the same batch as `first`, after it.
    world.Frame();
    EXPECT_FALSE(weakThird);
    // The outer batch is `first`, then `second`. The hook of `first` runs a frame that destroys
    // `third`, after which the outer pass must still find `second` in its list. A list shared with
    // the nested frame could be emptied before that.
    EXPECT_FALSE(weakSecond);
    EXPECT_EQ(world.ObjectCount(), 0u);
}
