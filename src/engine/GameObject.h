#pragma once
// Scene objects: name, parent and children, local position/scale/rotation, activation, tag and
// components. Destroying is deferred to the end of the frame; until then the object still exists.
// Objects without a parent are the world's roots; every object is owned by its parent (or world).

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/CastCache.h"
#include "engine/Component.h"
#include "engine/Life.h"
#include "engine/Math.h"

namespace Kestrov::Engine {

class World;

// Objects come from the per-thread block pool: a chip's tree is made and dropped many times a game.
// A weak reference reads its target's life block, which outlives the object, so a reused block never
// passes for the object that was there before.
class GameObject : public PooledAllocation {
public:
    // What an object (or the world) owns: its children and its components, in order.
    using ObjectList = std::vector<std::unique_ptr<GameObject>, PoolAllocator<std::unique_ptr<GameObject>>>;
    using ComponentList = std::vector<std::unique_ptr<Component>, PoolAllocator<std::unique_ptr<Component>>>;

    // Makes an object under `parent`, or a root of the current world.
    static GameObject* Create(std::string name = "GameObject", GameObject* parent = nullptr);
    // Destroys the object with its subtree at the end of the frame.
    static void Destroy(GameObject* object);
    // Destroys at once. Only for code that owns the object outright (tests, world teardown).
    static void DestroyImmediate(GameObject* object);

    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // Copies the object with its subtree and components, under `parent` (or as a root).
    GameObject* Clone(GameObject* parent = nullptr) const;
    GameObject* Clone(GameObject* parent, CloneMap& map) const;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    World& world() const { return *world_; }
    Life* life() const { return life_.get(); }
    bool destroying() const { return destroying_; }
    bool exists() const { return life_.alive() && !destroying_; }

    // Hierarchy.
    GameObject* parent() const { return parent_; }
    void SetParent(GameObject* parent, bool keepWorldPosition = false);
    size_t childCount() const { return children_.size(); }
    GameObject* GetChild(size_t index) const { return children_[index].get(); }
    GameObject* FindChild(std::string_view name) const;  // Direct children only.
    std::vector<GameObject*> children() const;
    int siblingIndex() const;
    bool IsChildOf(const GameObject* ancestor) const;

    // Transform. Rotation is degrees counter-clockwise around the view axis.
    Vector3 localPosition;
    Vector3 localScale = Vector3::One();
    float localRotation = 0;
    Vector3 position() const;  // World position.
    void SetPosition(Vector3 worldPosition);
    // Tells the components that the position was set from outside them.
    void NotifyPositionSet();
    Vector3 lossyScale() const;
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    void ResetTransform() {
        localPosition = {};
        localScale = Vector3::One();
        localRotation = 0;
    }

    // Activation.
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    // Components.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    Component* AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = CastCache::Cast<T>(c.get()); t && !c->destroying_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> result;
        for (auto& c : components_)
            if (auto* t = CastCache::Cast<T>(c.get()); t && !c->destroying_) result.push_back(t);
        return result;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy())
            if (T* t = GetComponent<T>()) return t;
        for (auto& child : children_)
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> result;
        CollectInChildren<T>(result, includeInactive);
        return result;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const ComponentList& components() const { return components_; }
    void DestroyComponent(Component* component);

private:
    friend class World;
    friend class Component;
    explicit GameObject(World& world, std::string name);

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : components_)
            if (auto* t = CastCache::Cast<T>(c.get()); t && !c->destroying_) out.push_back(t);
        for (auto& child : children_) child->CollectInChildren<T>(out, includeInactive);
    }

    // One level of the inverse transform: a point of the parent's space in this object's.
    Vector3 FromParentSpace(Vector3 p) const;

    Component* Attach(std::unique_ptr<Component> component);
    void CloneInto(GameObject* copy, CloneMap& map) const;
    // How many objects and components the tree from here has (an upper bound of what a clone copies).
    void CountTree(size_t& objects, size_t& components) const;
    // Brings components in line with the object's activity in the hierarchy.
    void RefreshActivation(bool activeNow);
    void MarkDestroying();
    std::unique_ptr<GameObject> DetachFromParent();

    World* world_;
    std::string name_;
    std::string tag_;
    GameObject* parent_ = nullptr;
    ObjectList children_;
    ComponentList components_;
    LifeHandle life_;
    bool active_ = true;
    bool destroying_ = false;
};

// An empty clone map lent for one clone: the maps are kept by the world and reused, so a clone
// allocates no map once they have grown. A clone made from a hook of another one takes the next map.
class CloneMapLease {
public:
    CloneMapLease();
    ~CloneMapLease();
    CloneMapLease(const CloneMapLease&) = delete;
    CloneMapLease& operator=(const CloneMapLease&) = delete;
    CloneMap& map() { return *map_; }

private:
    World& world_;
    CloneMap* map_;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

template <class T>
T* CloneMap::Map(T* original) const {
    if (!original) return nullptr;
    auto find = [](const auto& pairs, const auto* key) {
        auto it = std::lower_bound(pairs.begin(), pairs.end(), key,
                                   [](const auto& pair, const auto* k) { return std::less<>{}(pair.first, k); });
        return it != pairs.end() && it->first == key ? it->second : nullptr;
    };
    if constexpr (std::is_base_of_v<GameObject, T>) {
        GameObject* copy = find(objects, static_cast<const GameObject*>(original));
        return copy ? static_cast<T*>(copy) : original;
    } else {
        Component* copy = find(components, static_cast<const Component*>(original));
        return copy ? dynamic_cast<T*>(copy) : original;
    }
}

}  // namespace Kestrov::Engine
