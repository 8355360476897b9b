#pragma once
// Components: the behaviour attached to scene objects, with the engine's hooks.
//
// Hooks, in the order the engine calls them:
//   Awake      once, when the component first is on an active object (at creation or activation)
//   OnEnable   each time it becomes enabled on an active object
//   Start      once, before its first Update
//   Update     once per frame while enabled on an active object
//   OnDisable  each time it stops being enabled on an active object
//   OnDestroy  once, when its object (or the component) is destroyed, if Awake ran
//
// Every concrete component can copy itself (`Clone`), which is how prototypes are emitted. Use
// KESTROV_COMPONENT(Type) in the class body to get the copying for free. A copy has no object, a new
// life and no routines; references to objects inside the copied tree can be moved onto the copies in
// `RemapReferences`.

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Life.h"
#include "engine/Routine.h"

namespace Kestrov::Engine {

class GameObject;
class World;

// What a clone of a tree maps to what: originals to copies, each original once. Filled in tree
// order while copying, then sorted by original (`Sort`) before any `Map`, which searches them.
struct CloneMap {
    std::vector<std::pair<const GameObject*, GameObject*>> objects;
    std::vector<std::pair<const class Component*, class Component*>> components;
    void Sort();
    template <class T>
    T* Map(T* original) const;
};

// Components come from the per-thread block pool (sized by the most derived class, which the virtual
// destructor passes on to the pool when one is deleted).
class Component : public PooledAllocation {
public:
    Component() = default;
    Component(const Component& other) : enabled_(other.enabled_), updatesNothing_(other.updatesNothing_) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    GameObject* gameObject() const { return gameObject_; }
    Life* life() const { return life_.get(); }
    // False once the component or its object has been destroyed (or is being destroyed this frame).
    bool exists() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    virtual std::unique_ptr<Component> Clone() const = 0;
    virtual void RemapReferences(const CloneMap&) {}

    // Starts a routine owned by this component: it stops when the component's object is deactivated
    // or destroyed. Starting on an inactive object logs an error and does nothing.
    RoutineHandle StartRoutine(Routine routine);
    template <class T>
    RoutineHandle StartRoutine(Task<T> routine) {
        if (!CanStartRoutine()) return {};
        return SchedulerOfWorld().Start(std::move(routine), life());
    }
    void StopRoutine(const RoutineHandle& routine);
    void StopAllRoutines();

    template <class T>
    T* GetComponent() const;

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // Called once a frame. A component that does not override it is called once, learns here that
    // it has nothing to do each frame and leaves the world's update list for good.
    virtual void Update() { updatesNothing_ = true; }
    // True when Update would do nothing on a frame on which no routine resumes and nothing else in
    // the scene changes (so that frame can pass without it, see World::SetSkipQuietFrames).
    virtual bool UpdateIsIdle() const { return false; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Called when its object's position is set from outside (SetPosition, SetParent keeping the
    // world position, an animated position).
    virtual void OnPositionSet() {}
    // For engine-level bases (single-instance components, live objects) that must act before Awake
    // and before OnDestroy, whatever their subclasses override.
    virtual void OnBeforeAwake() {}
    virtual void OnBeforeDestroy() {}

private:
    friend class GameObject;
    friend class World;

    bool CanStartRoutine() const;
    static class Scheduler& SchedulerOfWorld();

    GameObject* gameObject_ = nullptr;
    LifeHandle life_;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledInScene_ = false;  // OnEnable was called and OnDisable not yet.
    bool destroying_ = false;
    int updateIndex_ = -1;         // Place in the world's update list, or -1.
    bool updatesNothing_ = false;  // Its Update is the empty one of this class.
};

#define KESTROV_COMPONENT(Type)                                           \
public:                                                                   \
    std::unique_ptr<::Kestrov::Engine::Component> Clone() const override { \
        return std::make_unique<Type>(*this);                             \
    }

}  // namespace Kestrov::Engine
