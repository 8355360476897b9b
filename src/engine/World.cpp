#include "engine/World.h"

#include <atomic>
#include <utility>

#include "engine/UniqueNumber.h"

namespace Kestrov::Engine {

thread_local World* World::current_ = nullptr;

namespace detail {
int NextStateId() {
    static std::atomic<int> next{0};
    return next++;
}
}  // namespace detail

uint64_t World::NextStateGeneration() { return UniqueNumber::Next(); }

void WorldScope::ClearCurrent() { World::current_ = nullptr; }

World::World() : World(PlatformRandom::SeedFromOperatingSystem()) {}

World::World(uint64_t seed) : random_(seed), preferences_(std::make_unique<PreferenceStore>()) {
    clock_.UseFixedStep();
    if (!current_) current_ = this;
}

World::~World() {
    World* previous = current_;
    current_ = this;
    scheduler_.StopEverything();
    tearingDown_ = true;
    // What was remembered of the states no longer holds once they start to go.
    stateGeneration_ = NextStateGeneration();
    // Destroy the scene while the world is current, last root first.
    while (!roots_.empty()) GameObject::DestroyImmediate(roots_.back().get());
    scheduler_.StopEverything();
    for (auto it = stateOrder_.rbegin(); it != stateOrder_.rend(); ++it) states_[*it].reset();
    states_.clear();
    current_ = previous == this ? nullptr : previous;
}

void World::AddUpdatable(Component* component) {
    if (component->updateIndex_ >= 0 || component->updatesNothing_) return;
    component->updateIndex_ = static_cast<int>(updatables_.size());
    updatables_.push_back(component);
}

void World::RemoveUpdatable(Component* component) {
    const int index = component->updateIndex_;
    if (index < 0) return;
    // Leave a hole rather than move another component into the place: components update in the
    // order they were enabled, whatever comes and goes in between.
    updatables_[index] = nullptr;
    component->updateIndex_ = -1;
    ++updatableHoles_;
}

void World::CompactUpdatables() {
    if (updatableHoles_ == 0) return;
    size_t kept = 0;
    for (Component* c : updatables_) {
        if (!c) continue;
        c->updateIndex_ = static_cast<int>(kept);
        updatables_[kept++] = c;
    }
    updatables_.resize(kept);
    updatableHoles_ = 0;
}

void World::RunStarts() {
    // Components added by a Start run their own Start in the same pass.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i].get();
        if (!c || c->started_ || !c->enabledInScene_ || c->destroying_) continue;
        c->started_ = true;
        c->Start();
    }
    startQueue_.clear();
}

void World::RunUpdates() {
    // A snapshot: components enabled during the pass first update next frame.
    // The list keeps only components that update: one whose Update is the empty default leaves it
    // after its first call. The snapshot's storage is kept from frame to frame.
    CompactUpdatables();
    updateSnapshot_.clear();
    for (Component* c : updatables_)
        if (c->started_) updateSnapshot_.emplace_back(c);
    for (auto& ref : updateSnapshot_) {
        Component* c = ref.get();
        if (!c || !c->enabledInScene_ || c->destroying_ || c->updateIndex_ < 0) continue;
        c->Update();
        if (ref.get() && c->updatesNothing_ && c->updateIndex_ >= 0) RemoveUpdatable(c);
    }
    updateSnapshot_.clear();
}

void World::RunDestroys() {
    if (destroyQueue_.empty() && componentDestroyQueue_.empty()) return;
    std::vector<WeakRef<GameObject>> ownObjects;
    std::vector<WeakRef<Component>> ownComponents;
    const bool nested = std::exchange(destroyBatchInUse_, true);
    std::vector<WeakRef<GameObject>>& objects = nested ? ownObjects : destroyBatch_;
    std::vector<WeakRef<Component>>& components = nested ? ownComponents : componentDestroyBatch_;
    // Destroying may queue more; loop until the queues are empty. Each pass swaps a queue with its
    // (empty) batch list, so the storage of both stays in use from frame to frame.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        components.swap(componentDestroyQueue_);
        for (auto& ref : components) {
            Component* c = ref.get();
            if (!c) continue;
            GameObject* owner = c->gameObject_;
            if (c->enabledInScene_) {
                c->enabledInScene_ = false;
                RemoveUpdatable(c);
                c->OnDisable();
            }
            scheduler_.StopAll(c->life());
            if (c->awoken_) {
                c->OnBeforeDestroy();
                c->OnDestroy();
            }
            // A parked routine's check may read a weak reference to it that reads null from now on.
            if (c->life_.get()->references > 1) scheduler_.WakeAll();
            c->life_.Expire();
            auto& list = owner->components_;
            std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
        components.clear();
        objects.swap(destroyQueue_);
        for (auto& ref : objects)
            if (GameObject* o = ref.get()) GameObject::DestroyImmediate(o);
        objects.clear();
    }
    destroyBatchInUse_ = nested;
}

void World::RunFrameWork() {
    RunStarts();
    RunUpdates();
    scheduler_.Tick();
    RunDestroys();
    input_.EndFrame();
}

void World::Frame() {
    WorldScope scope(*this);
    clock_.Advance();
    RunFrameWork();
}

bool World::PlanQuietFrames() {
    if (!startQueue_.empty() || !destroyQueue_.empty() || !componentDestroyQueue_.empty()) return false;
    for (Component* c : updatables_)
        if (c && c->started_ && c->enabledInScene_ && !c->destroying_ && !c->UpdateIsIdle()) return false;
    return scheduler_.PlanQuietFrames(quietPlan_);
}

void World::RunFrames(int count) {
    for (int i = 0; i < count; ++i) Frame();
}

bool World::RunUntil(const std::function<bool()>& condition, double maxGameSeconds) {
    WorldScope scope(*this);
    const double startGame = clock_.time();
    const double startReal = clock_.realtimeSinceStartup();
    bool quiet = false;  // The frames ahead are quiet, as `quietPlan_` tells.
    while (!condition()) {
        const bool paused = clock_.timeScale() == 0;
        const double elapsed = paused ? clock_.realtimeSinceStartup() - startReal : clock_.time() - startGame;
        if (elapsed >= maxGameSeconds) return false;
        if (skipQuietFrames_ && !quiet) quiet = PlanQuietFrames();
        if (!quiet) {
            Frame();
            continue;
        }
        // A quiet frame: the clock advances as in any frame; unless a routine may resume now,
        // only the settled times count it.
        clock_.Advance();
        if (quietPlan_.Ends(clock_)) {
            quiet = false;
            RunFrameWork();
        } else {
            quietPlan_.Pass(clock_);
            input_.EndFrame();
            ++quietFramesPassed_;
        }
    }
    return true;
}

GameObject* World::FindRoot(std::string_view name) const {
    for (auto& r : roots_)
        if (r->name() == name && !r->destroying()) return r.get();
    return nullptr;
}

}  // namespace Kestrov::Engine
