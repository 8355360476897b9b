#pragma once
// The World holds all class-wide state: the scene's roots, the clock, the routine scheduler, the
// log, the platform random source, the preference store, the resources, the input, and one slot per
// game type for its class-wide fields (`State<T>()`). The current world is a per-thread pointer, so
// a test gets a fresh world and a simulator runs one world per thread with nothing shared.

#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/PlatformRandom.h"
#include "engine/PreferenceStore.h"
#include "engine/Resources.h"
#include "engine/Routine.h"

namespace Kestrov::Engine {

namespace detail {
int NextStateId();
template <class T>
int StateId() {
    static const int id = NextStateId();
    return id;
}
}  // namespace detail

class World {
public:
    // A world with a fixed 1/60 s clock, an in-memory preference store, the shipped content and a
    // random source seeded from `seed` (or from the operating system). It becomes current on this
    // thread when no world is.
    World();
    explicit World(uint64_t seed);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current() {
        assert(current_ && "no world is current on this thread");
        return *current_;
    }
    static World* CurrentOrNull() { return current_; }
    void MakeCurrent() { current_ = this; }

    Clock& clock() { return clock_; }
    Scheduler& scheduler() { return scheduler_; }
    Log& log() { return log_; }
    PlatformRandom& random() { return random_; }
    PreferenceStore& preferences() { return *preferences_; }
    void SetPreferences(std::unique_ptr<PreferenceStore> store) { preferences_ = std::move(store); }
    Resources& resources() { return resources_; }
    Input& input() { return input_; }

    // The class-wide state of type T in this world, made on first use and destroyed with the world
    // (in reverse order of making).
    template <class T>
    T& State() {
        // Asked for every frame by many contents: the last answer on this thread is remembered with
        // the generation of the states it came from, which no other world and no later teardown shares.
        thread_local StateCache<T> cache;
        if (cache.generation == stateGeneration_) return *cache.value;
        const int id = detail::StateId<T>();
        if (id >= static_cast<int>(states_.size())) states_.resize(id + 1);
        if (!states_[id]) {
            states_[id] = std::make_unique<Holder<T>>();
            stateOrder_.push_back(id);
        }
        T& value = static_cast<Holder<T>*>(states_[id].get())->value;
        if (!tearingDown_) cache = {stateGeneration_, &value};
        return value;
    }

    // One frame: advance the clock, Start new components, Update, resume routines, then destroy
    // what was destroyed during the frame and clear the input's edges.
    void Frame();
    void RunFrames(int count);
    // Runs frames until `condition` holds or `maxGameSeconds` of game time have passed; true when it
    // holds. With time scale 0 the limit counts real seconds instead.
    bool RunUntil(const std::function<bool()>& condition, double maxGameSeconds = 60);

    // For simulated runs: RunUntil passes the frames on which nothing would happen (no component
    // to start, update or destroy, no routine to resume) by advancing the clock alone, step by
    // step, so every time and result is the same as when each frame runs (the condition is still
    // asked after every frame).
    void SetSkipQuietFrames(bool skip) { skipQuietFrames_ = skip; }
    bool skipQuietFrames() const { return skipQuietFrames_; }
    // Frames RunUntil passed that way so far.
    int64_t quietFramesPassed() const { return quietFramesPassed_; }

    // The game session played in this world, for the game's look-up on hot paths: written only by
    // the session's own setter (Session::SessionInfo), never read or owned by the engine.
    void* session = nullptr;

    const GameObject::ObjectList& roots() const { return roots_; }
    GameObject* FindRoot(std::string_view name) const;
    size_t ObjectCount() const { return objectCount_; }

private:
    friend class GameObject;
    friend class Component;
    friend class WorldScope;

    struct HolderBase {
        virtual ~HolderBase() = default;
    };
    template <class T>
    struct Holder : HolderBase {
        T value{};
    };
    template <class T>
    struct StateCache {
        uint64_t generation = 0;  // 0: nothing remembered.
        T* value = nullptr;
    };
    static uint64_t NextStateGeneration();

    void AddUpdatable(Component* component);
    void RemoveUpdatable(Component* component);
    void CompactUpdatables();
    void QueueStart(Component* component) { startQueue_.emplace_back(component); }
    void QueueDestroy(GameObject* object) { destroyQueue_.emplace_back(object); }
    void QueueDestroy(Component* component) { componentDestroyQueue_.emplace_back(component); }
    void RunStarts();
    void RunUpdates();
    void RunDestroys();
    // The frame after the clock's advance.
    void RunFrameWork();
    // True when the next frame would start, update and destroy nothing and resume no routine
    // unless a deadline or settled time is reached on it (then `quietPlan_` says which).
    bool PlanQuietFrames();

    static thread_local World* current_;

    Clock clock_;
    Scheduler scheduler_{clock_};  // After the clock, which it reads.
    Log log_;
    PlatformRandom random_;
    std::unique_ptr<PreferenceStore> preferences_;
    Resources resources_;
    Input input_;

    GameObject::ObjectList roots_;
    size_t objectCount_ = 0;
    std::vector<Component*> updatables_;  // In order of enabling; null where one was removed.
    size_t updatableHoles_ = 0;
    std::vector<WeakRef<Component>> updateSnapshot_;  // RunUpdates' list, kept for its storage.
    std::vector<WeakRef<Component>> startQueue_;
    std::vector<WeakRef<GameObject>> destroyQueue_;
    std::vector<WeakRef<Component>> componentDestroyQueue_;
    // What RunDestroys takes from the queues per pass; kept, like the queues, for their storage.
    std::vector<WeakRef<GameObject>> destroyBatch_;
    std::vector<WeakRef<Component>> componentDestroyBatch_;
    bool destroyBatchInUse_ = false;  // A hook ran a frame inside RunDestroys: that one uses its own lists.
    std::vector<std::unique_ptr<HolderBase>> states_;
    std::vector<int> stateOrder_;
    uint64_t stateGeneration_ = NextStateGeneration();  // Unique to this world until its teardown.
    bool tearingDown_ = false;
    bool skipQuietFrames_ = false;
    int64_t quietFramesPassed_ = 0;
    Scheduler::QuietPlan quietPlan_;
};

// Makes a world current on this thread for a scope, then restores the previous one.
class WorldScope {
public:
    explicit WorldScope(World& world) : previous_(World::CurrentOrNull()) { world.MakeCurrent(); }
    ~WorldScope() {
        if (previous_) {
            previous_->MakeCurrent();
        } else {
            ClearCurrent();
        }
    }
    WorldScope(const WorldScope&) = delete;
    WorldScope& operator=(const WorldScope&) = delete;
    static void ClearCurrent();

private:
    World* previous_;
};

}  // namespace Kestrov::Engine
