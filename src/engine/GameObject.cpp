#include "engine/GameObject.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"

namespace Kestrov::Engine {

namespace {
constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

// Only called for a rotation other than 0 (by either sign): a rotation of 0 leaves the point as it is.
// Kept out of line, so the loops over the levels of a tree stay small.
[[gnu::noinline]] Vector3 Rotate(Vector3 v, float degrees) {
    const float c = std::cos(degrees * kDegreesToRadians);
    const float s = std::sin(degrees * kDegreesToRadians);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

// A scale of exactly 1 leaves every coordinate as it is when divided by (division by 1 is exact in
// IEEE arithmetic), so the inverse step skips the checked divisions: the same floats, fewer steps.
bool IsUnitScale(const Vector3& s) { return s.x == 1 && s.y == 1 && s.z == 1; }
}  // namespace

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {
    ++world.objectCount_;
}

GameObject::~GameObject() {
    // Children first, then components in reverse order of adding.
    children_.clear();
    while (!components_.empty()) components_.pop_back();
    --world_->objectCount_;
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    World& world = parent ? parent->world() : World::Current();
    std::unique_ptr<GameObject> object(new GameObject(world, std::move(name)));
    GameObject* raw = object.get();
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(std::move(object));
    } else {
        world.roots_.push_back(std::move(object));
    }
    return raw;
}

std::unique_ptr<GameObject> GameObject::DetachFromParent() {
    auto& siblings = parent_ ? parent_->children_ : world_->roots_;
    // From the back: a new copy leaves the roots for its place at once, and each object is listed once.
    auto it = std::find_if(siblings.rbegin(), siblings.rend(), [this](auto& p) { return p.get() == this; });
    if (it == siblings.rend()) return nullptr;
    std::unique_ptr<GameObject> self = std::move(*it);
    siblings.erase(std::next(it).base());
    parent_ = nullptr;
    return self;
}

void GameObject::MarkDestroying() {
    if (destroying_) return;
    destroying_ = true;
    for (auto& child : children_) child->MarkDestroying();
}

void GameObject::Destroy(GameObject* object) {
    if (!object || object->destroying_) return;
    World& world = object->world();
    if (world.tearingDown_) return;
    // Components see OnDisable/OnDestroy when the frame ends; until then the object still exists.
    object->MarkDestroying();
    world.QueueDestroy(object);
}

namespace {
// The lists a destruction walks its subtree with, kept by the world so that destroying a chip
// allocates nothing once they have grown. A destruction started from a hook of another one takes
// the next pair, so nested destructions never share a list.
struct DestroyWalkLists {
    struct Pair {
        std::vector<GameObject*> order;
        std::vector<GameObject*> stack;
    };
    std::vector<std::unique_ptr<Pair>> pairs;
    size_t inUse = 0;
};

class DestroyWalkLease {
public:
    explicit DestroyWalkLease(DestroyWalkLists& lists) : lists_(lists) {
        if (lists_.inUse == lists_.pairs.size()) lists_.pairs.push_back(std::make_unique<DestroyWalkLists::Pair>());
        pair_ = lists_.pairs[lists_.inUse++].get();
        pair_->order.clear();
        pair_->stack.clear();
    }
    ~DestroyWalkLease() { --lists_.inUse; }
    DestroyWalkLease(const DestroyWalkLease&) = delete;
    DestroyWalkLease& operator=(const DestroyWalkLease&) = delete;
    std::vector<GameObject*>& order() { return pair_->order; }
    std::vector<GameObject*>& stack() { return pair_->stack; }

private:
    DestroyWalkLists& lists_;
    DestroyWalkLists::Pair* pair_ = nullptr;
};
}  // namespace

void GameObject::DestroyImmediate(GameObject* object) {
    if (!object) return;
    World& world = object->world();
    object->destroying_ = false;  // Deactivate properly even when it was queued.
    // Disable and destroy components of the whole subtree, deepest first.
    DestroyWalkLease lease(world.State<DestroyWalkLists>());
    std::vector<GameObject*>& order = lease.order();
    std::vector<GameObject*>& stack = lease.stack();
    stack.push_back(object);
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        order.push_back(o);
        for (auto& c : o->children_) stack.push_back(c.get());
    }
    const bool wasActive = object->activeInHierarchy();
    bool watched = false;  // Something holds a weak reference to a component or object that goes.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        GameObject* o = *it;
        for (auto& c : o->components_) {
            if (c->enabledInScene_ && wasActive) {
                c->enabledInScene_ = false;
                world.RemoveUpdatable(c.get());
                c->OnDisable();
            }
            world.RemoveUpdatable(c.get());
            world.scheduler().StopAll(c->life());
            if (c->awoken_) {
                c->OnBeforeDestroy();
                c->OnDestroy();
            }
            c->destroying_ = true;
            watched = watched || c->life_.get()->references > 1;
            c->life_.Expire();
        }
        watched = watched || o->life_.get()->references > 1;
        o->life_.Expire();
    }
    std::unique_ptr<GameObject> owned = object->DetachFromParent();
    owned.reset();
    // A parked routine's check may read a weak reference that reads null from now on.
    if (watched) world.scheduler().WakeAll();
}

void CloneMap::Sort() {
    auto byOriginal = [](const auto& a, const auto& b) { return std::less<>{}(a.first, b.first); };
    std::sort(objects.begin(), objects.end(), byOriginal);
    std::sort(components.begin(), components.end(), byOriginal);
}

namespace {
// The world's clone maps, one per nesting level of clones in progress.
struct CloneMapStack {
    std::vector<std::unique_ptr<CloneMap>> maps;
    size_t inUse = 0;
};
}  // namespace

CloneMapLease::CloneMapLease() : world_(World::Current()) {
    CloneMapStack& stack = world_.State<CloneMapStack>();
    if (stack.inUse == stack.maps.size()) stack.maps.push_back(std::make_unique<CloneMap>());
    map_ = stack.maps[stack.inUse++].get();
    map_->objects.clear();
    map_->components.clear();
}

CloneMapLease::~CloneMapLease() { --world_.State<CloneMapStack>().inUse; }

GameObject* GameObject::Clone(GameObject* parent) const {
    CloneMapLease lease;
    return Clone(parent, lease.map());
}

GameObject* GameObject::Clone(GameObject* parent, CloneMap& map) const {
    World& world = parent ? parent->world() : World::Current();
    std::unique_ptr<GameObject> copy(new GameObject(world, name_));
    GameObject* raw = copy.get();
    // Build the copy detached, so no hook runs before the whole tree and its references are ready.
    size_t objects = 0;
    size_t components = 0;
    CountTree(objects, components);
    map.objects.reserve(map.objects.size() + objects);
    map.components.reserve(map.components.size() + components);
    CloneInto(raw, map);
    map.Sort();
    for (auto& [original, component] : map.components) component->RemapReferences(map);
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(std::move(copy));
    } else {
        world.roots_.push_back(std::move(copy));
    }
    raw->RefreshActivation(raw->activeInHierarchy());
    return raw;
}

void GameObject::CountTree(size_t& objects, size_t& components) const {
    ++objects;
    components += components_.size();
    for (auto& child : children_) child->CountTree(objects, components);
}

void GameObject::CloneInto(GameObject* copy, CloneMap& map) const {
    map.objects.emplace_back(this, copy);
    copy->tag_ = tag_;
    copy->localPosition = localPosition;
    copy->localScale = localScale;
    copy->localRotation = localRotation;
    copy->active_ = active_;
    copy->components_.reserve(components_.size());
    copy->children_.reserve(children_.size());
    for (auto& c : components_) {
        if (c->destroying_) continue;
        std::unique_ptr<Component> cc = c->Clone();
        cc->gameObject_ = copy;
        map.components.emplace_back(c.get(), cc.get());
        copy->components_.push_back(std::move(cc));
    }
    for (auto& child : children_) {
        if (child->destroying_) continue;
        std::unique_ptr<GameObject> childCopy(new GameObject(*copy->world_, child->name_));
        childCopy->parent_ = copy;
        GameObject* raw = childCopy.get();
        copy->children_.push_back(std::move(childCopy));
        child->CloneInto(raw, map);
    }
}

Component* GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(component));
    if (activeInHierarchy() && !destroying_) RefreshActivation(true);
    return raw;
}

void GameObject::DestroyComponent(Component* component) {
    if (!component || component->destroying_ || component->gameObject_ != this) return;
    component->destroying_ = true;
    world_->QueueDestroy(component);
}

void GameObject::RefreshActivation(bool activeNow) {
    World& world = *world_;
    // Awake every component before any OnEnable, as the engine does for a new object.
    if (activeNow) {
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (!c->awoken_ && !c->destroying_) {
                c->awoken_ = true;
                c->OnBeforeAwake();
                c->Awake();
            }
        }
    }
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        const bool shouldBeEnabled = activeNow && c->enabled_ && !c->destroying_ && active_;
        if (shouldBeEnabled && !c->enabledInScene_) {
            c->enabledInScene_ = true;
            world.AddUpdatable(c);
            c->OnEnable();
            if (!c->started_) world.QueueStart(c);
        } else if (!shouldBeEnabled && c->enabledInScene_) {
            c->enabledInScene_ = false;
            world.RemoveUpdatable(c);
            c->OnDisable();
        }
        if (!activeNow) world.scheduler().StopAll(c->life());
    }
    for (size_t i = 0; i < children_.size(); ++i) {
        GameObject* child = children_[i].get();
        child->RefreshActivation(activeNow && child->active_);
    }
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (active_ == active) return;
    const bool before = activeInHierarchy();
    active_ = active;
    const bool after = activeInHierarchy();
    if (before != after && !destroying_) RefreshActivation(after);
}

void GameObject::SetParent(GameObject* parent, bool keepWorldPosition) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->IsChildOf(this)) return;  // Would make a loop.
    const Vector3 worldPosition = position();
    const bool before = activeInHierarchy();
    std::unique_ptr<GameObject> self = DetachFromParent();
    if (!self) return;
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(std::move(self));
    } else {
        world_->roots_.push_back(std::move(self));
    }
    if (keepWorldPosition) SetPosition(worldPosition);
    const bool after = activeInHierarchy();
    if (before != after && !destroying_) RefreshActivation(after);
}

GameObject* GameObject::FindChild(std::string_view name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

std::vector<GameObject*> GameObject::children() const {
    std::vector<GameObject*> result;
    result.reserve(children_.size());
    for (auto& c : children_) result.push_back(c.get());
    return result;
}

int GameObject::siblingIndex() const {
    const auto& siblings = parent_ ? parent_->children_ : world_->roots_;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return static_cast<int>(i);
    return -1;
}

bool GameObject::IsChildOf(const GameObject* ancestor) const {
    for (const GameObject* o = parent_; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

Vector3 GameObject::TransformPoint(Vector3 p) const {
    // From this object up to the root: scale, rotate, translate at each level.
    for (const GameObject* o = this; o; o = o->parent_) {
        p = {p.x * o->localScale.x, p.y * o->localScale.y, p.z * o->localScale.z};
        if (o->localRotation != 0) p = Rotate(p, o->localRotation);
        p = p + o->localPosition;
    }
    return p;
}

Vector3 GameObject::FromParentSpace(Vector3 p) const {
    p = p - localPosition;
    if (localRotation != 0) p = Rotate(p, -localRotation);
    if (IsUnitScale(localScale)) return p;
    auto safe = [](float v, float s) { return s == 0 ? 0 : v / s; };
    return {safe(p.x, localScale.x), safe(p.y, localScale.y), safe(p.z, localScale.z)};
}

Vector3 GameObject::InverseTransformPoint(Vector3 world) const {
    // From the root down to this object: the chain is walked up once into a short list (scene trees
    // are shallow); a deeper one takes its upper steps by recursion, in the same order.
    constexpr int kShortChain = 16;
    const GameObject* chain[kShortChain];
    int depth = 0;
    const GameObject* o = this;
    for (; o && depth < kShortChain; o = o->parent_) chain[depth++] = o;
    if (o) world = o->InverseTransformPoint(world);
    while (depth > 0) world = chain[--depth]->FromParentSpace(world);
    return world;
}

Vector3 GameObject::position() const { return parent_ ? parent_->TransformPoint(localPosition) : localPosition; }

void GameObject::SetPosition(Vector3 worldPosition) {
    localPosition = parent_ ? parent_->InverseTransformPoint(worldPosition) : worldPosition;
    NotifyPositionSet();
}

void GameObject::NotifyPositionSet() {
    for (auto& c : components_) c->OnPositionSet();
}

Vector3 GameObject::lossyScale() const {
    Vector3 s = localScale;
    for (const GameObject* o = parent_; o; o = o->parent_) s = {s.x * o->localScale.x, s.y * o->localScale.y, s.z * o->localScale.z};
    return s;
}

}  // namespace Kestrov::Engine
