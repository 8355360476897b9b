#pragma once
// The base of every live object: a copy of a prototype made through the registry. It knows the
// prototype it came from and is entered in the World's list `all`, so the game finds live objects by
// kind (`GetAll`) and removes them all when a level ends (`KillEverything`).

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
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

    // The live objects of kind T, in the order of `all`. Asked for every frame and every move by
    // reactions and goals: the world keeps one list per kind asked about, made from `all` on the first
    // question and from then on changed with `all` itself (see `LiveContents`), so a question costs a
    // look-up and a kind that is not on the field costs nothing when other contents come and go. The
    // list changes when a live object is added or removed: copy it (GetAll) to add or kill while
    // walking it.
    template <class T>
    static const std::vector<T*>& AllOf() {
        const int kind = KindBit<T>();
        KindIndex* index = FindKindIndex(kind);
        if (!index) {
            auto made = std::make_unique<KindIndexOf<T>>();
            for (ILiveContent* content : all()) made->Added(content);
            index = KeepKindIndex(kind, std::move(made));
        }
        return static_cast<KindIndexOf<T>*>(index)->list;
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
            ILiveContent* source = KindSource();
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
    // The members of `all` that are of one kind, in the order of `all`.
    struct KindIndex {
        virtual ~KindIndex() = default;
        virtual void Added(ILiveContent* content) = 0;
        virtual void Removed(ILiveContent* content) = 0;
        virtual void Cleared() = 0;
    };
    template <class T>
    struct KindIndexOf final : KindIndex {
        std::vector<T*> list;
        void Added(ILiveContent* content) override {
            if (T* t = content->As<T>()) list.push_back(t);
        }
        void Removed(ILiveContent* content) override {
            if (T* t = content->As<T>())
                if (auto it = std::find(list.begin(), list.end(), t); it != list.end()) list.erase(it);
        }
        void Cleared() override { list.clear(); }
    };
    struct LiveContents;
    static LiveContents& Live();
    // Whose answers As takes: the prototype when this is a copy of its very class, else this.
    ILiveContent* KindSource() {
        if (ILiveContent* prototype = original();
            prototype && prototype != this && typeid(*prototype) == typeid(*this))
            return prototype;
        return this;
    }
    // Takes the kinds of `mask` that the kind source knows; gives those still unknown.
    uint64_t InheritKinds(uint64_t mask);
    // The world's list of kind `kind` (a KindBit), or null when it was never asked for.
    static KindIndex* FindKindIndex(int kind);
    static KindIndex* KeepKindIndex(int kind, std::unique_ptr<KindIndex> index);
    // Calls `visit` with each kind list whose bit is in `bits`, then with each list past the bits
    // (whose members no bit tells).
    template <class Visit>
    static void ForKindLists(LiveContents& live, uint64_t bits, Visit visit);
    // The only writers of `all`: each changes every kind list with it.
    static void AppendLive(ILiveContent* content);
    static void EraseLive(ILiveContent* content);
    static void ClearLive();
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
