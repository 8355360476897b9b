#pragma once
// The base of every live object: a copy of a prototype made through the registry. It knows the
// prototype it came from and is entered in the World's list `all`, so the game finds live objects by
// kind (`GetAll`) and removes them all when a level ends (`KillEverything`).

#include <cstdint>
#include <functional>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/CastCache.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Life.h"

namespace Kestrov::Kit {

class ILiveContent : public Engine::Component {
public:
    // The prototype this object was copied from; null for objects not made through the registry.
    ILiveContent* original() const { return original_.get(); }
    void SetOriginal(ILiveContent* prototype) { original_ = prototype; }

    // Called once when the object is registered.
    virtual void Initialize() {}
    // Called when the object is removed.
    virtual void OnKill() {}

    // Every live object, in order of registration. Only Add, Kill, KillEverything and destruction
    // change it (each gives the list a new `version`).
    static const std::vector<ILiveContent*>& all();
    // A number no other state of any world's list has had: equal versions, equal lists.
    static uint64_t version();
    // Calls the clone's Initialize and appends it to `all`.
    static void Add(ILiveContent* clone);
    // Removes the object from `all`, calls OnKill and destroys its scene object. Killing an object
    // a second time (it exists until the frame ends) does nothing.
    void Kill();
    bool IsKilled() const { return killed_; }
    bool EqualContent(const ILiveContent* other) const { return other && other->exists() && other == this; }
    bool IsLive() const { return live_; }

    // The live objects of kind T, in the order of `all`. Asked for every frame by reactions and
    // goals: the answer is kept per kind and thread and made again only once `all` has changed, so
    // the casts run once per change, not once per question.
    template <class T>
    static const std::vector<T*>& AllOf() {
        thread_local KindList<T> kept;
        const uint64_t current = version();
        if (kept.version != current) {
            kept.list.clear();
            for (ILiveContent* content : all())
                if (T* t = content->As<T>()) kept.list.push_back(t);
            kept.version = current;
        }
        return kept.list;
    }
    // This object as a T, or null: a `dynamic_cast` asked once per kind for each prototype (a copy
    // of the prototype's very class takes the prototype's answer) and kept with the object, whose
    // class never changes while it lives.
    template <class T>
    T* As() {
        const int bit = KindBit<T>();
        if (bit >= kKindBits) return Engine::CastCache::Cast<T>(this);
        const uint64_t mask = uint64_t{1} << bit;
        if (!(kindsKnown_ & mask)) {
            ILiveContent* source = this;
            if (ILiveContent* prototype = original();
                prototype && prototype != this && typeid(*prototype) == typeid(*this))
                source = prototype;
            if (!(source->kindsKnown_ & mask)) {
                source->kindsKnown_ |= mask;
                if (dynamic_cast<T*>(source)) source->kindsHeld_ |= mask;
            }
            kindsKnown_ |= mask;
            kindsHeld_ |= source->kindsHeld_ & mask;
        }
        if (!(kindsHeld_ & mask)) return nullptr;
        if constexpr (std::is_base_of_v<ILiveContent, T>) {
            return static_cast<T*>(this);
        } else {
            return Engine::CastCache::Cast<T>(this);
        }
    }
    template <class T>
    static std::vector<T*> GetAll(const std::function<bool(T*)>& condition = {}) {
        const std::vector<T*>& everyOne = AllOf<T>();
        if (!condition) return everyOne;
        std::vector<T*> result;
        for (T* t : everyOne)
            if (condition(t)) result.push_back(t);
        return result;
    }
    template <class T>
    static int Count(const std::function<bool(T*)>& condition = {}) {
        const std::vector<T*>& everyOne = AllOf<T>();
        if (!condition) return static_cast<int>(everyOne.size());
        int n = 0;
        for (T* t : everyOne)
            if (condition(t)) ++n;
        return n;
    }
    template <class T>
    static bool Contains(const std::function<bool(T*)>& condition = {}) {
        for (T* t : AllOf<T>())
            if (!condition || condition(t)) return true;
        return false;
    }
    // Every live object that still exists is removed, gets OnKill and is destroyed; `all` is cleared.
    static void KillEverything();

protected:
    void OnBeforeDestroy() override;

private:
    template <class T>
    struct KindList {
        uint64_t version = 0;  // 0: nothing kept yet.
        std::vector<T*> list;
    };
    static std::vector<ILiveContent*>& mutableAll();
    // One bit per kind asked about with As (the first 64 kinds; later ones are cast every time).
    static constexpr int kKindBits = 64;
    static int NextKindBit();
    template <class T>
    static int KindBit() {
        static const int bit = NextKindBit();
        return bit;
    }

    Engine::WeakRef<ILiveContent> original_;
    bool live_ = false;        // In `all`; never copied to clones (see the copy constructor).
    bool killed_ = false;      // Kill (or KillEverything) has run; never copied to clones.
    uint64_t kindsKnown_ = 0;  // As: the kinds asked about (never copied: a clone may be another kind).
    uint64_t kindsHeld_ = 0;   // As: those this object is.

public:
    ILiveContent() = default;
    ILiveContent(const ILiveContent& other) : Engine::Component(other), original_(other.original_) {}
};

}  // namespace Kestrov::Kit
