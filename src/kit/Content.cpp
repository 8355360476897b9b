/*
 * Keeps the current registry's prototypes and answers lookups by name. Registering only appends to
 * cItems and clears initialized_; the next lookup goes through Ready, which runs Initialize to
 * bring the name map up to date. GetItem clones what GetPrototype finds, so an unknown name gives
 * null all the way up. The static methods work on main() and return empty or null results when
 * there is no registry.
 */
#include "kit/Content.h"

#include <algorithm>

namespace Kestrov::Kit {

void Content::Awake() {
    if (!holder_) {
        holder_ = Engine::GameObject::Create("Prototypes", gameObject());
        holder_->SetActive(false);
    }
}

void Content::OnDestroy() {
    indexed_.clear();
    content_.clear();
}

void Content::AddItem(Engine::GameObject* prototype, std::string path) {
    // Before Awake there is no holder, so the prototype is registered but stays under its present
    // parent.
    if (prototype && holder_ && prototype->parent() != holder_) prototype->SetParent(holder_);
    cItems.push_back({prototype, std::move(path)});
    initialized_ = false;
}

Engine::GameObject* Content::CreatePrototype(const std::string& name, std::string path) {
    // Awake may not have run yet; its own null check keeps a later call from making a second
    // holder.
    if (!holder_) Awake();
    Engine::GameObject* prototype = Engine::GameObject::Create(name, holder_);
    AddItem(prototype, std::move(path));
    return prototype;
}

void Content::Initialize() {
    Content* registry = main();
    if (!registry) return;
    std::vector<Item>& items = registry->cItems;
    std::vector<Indexed>& indexed = registry->indexed_;
    const size_t before = items.size();
    std::erase_if(items, [](const Item& item) { return !item.item; });
    // The size check also keeps items[i] below within bounds, since cItems is public and can
    // shrink elsewhere.
    bool rebuild = items.size() != before || indexed.size() > items.size();
    for (size_t i = 0; i < indexed.size() && !rebuild; ++i) {
        const Engine::GameObject* prototype = items[i].item.get();
        rebuild = indexed[i].entry->first != prototype->name() || (indexed[i].entry->second == prototype) != indexed[i].own;
    }
    if (rebuild) {
        registry->content_.clear();
        indexed.clear();
    }
    // With three items indexed out of five, only items 3 and 4 are entered; after a rebuild this
    // starts at 0.
    for (size_t i = indexed.size(); i < items.size(); ++i) {
        Engine::GameObject* prototype = items[i].item.get();
        auto [it, added] = registry->content_.emplace(prototype->name(), prototype);
        if (!added) Engine::LogError("Two prototypes are named \"" + prototype->name() + "\"; the second is ignored");
        indexed.push_back({&*it, added});
    }
    registry->initialized_ = true;
}

Content* Content::Ready() {
    Content* registry = main();
    if (registry && !registry->initialized_) Initialize();
    return registry;
}

bool Content::IsInitialized() {
    Content* registry = main();
    return registry && registry->initialized_;
}

Engine::GameObject* Content::GetPrototype(std::string_view name) {
    Content* registry = Ready();
    if (!registry) return nullptr;
    auto it = registry->content_.find(name);
    if (it == registry->content_.end()) return nullptr;
    return it->second->exists() ? it->second : nullptr;
}

Engine::GameObject* Content::GetItem(std::string_view name, Engine::GameObject* parent) {
    Engine::GameObject* prototype = GetPrototype(name);
    return prototype ? prototype->Clone(parent) : nullptr;
}

Engine::GameObject* Content::GetItem(std::string_view name, Engine::Vector3 position, Engine::GameObject* parent) {
    Engine::GameObject* copy = GetItem(name, parent);
    if (copy) copy->SetPosition(position);
    return copy;
}

std::vector<std::string> Content::Names() {
    std::vector<std::string> names;
    Content* registry = Ready();
    if (!registry) return names;
    // Walks the items, not the map, so names come in registration order and a repeated name
    // appears each time.
    for (auto& item : registry->cItems)
        if (item.item) names.push_back(item.item->name());
    return names;
}

bool Content::IsPrototype(const Engine::GameObject* object) const {
    return std::any_of(cItems.begin(), cItems.end(), [object](const Item& item) { return item.item.get() == object; });
}

}  // namespace Kestrov::Kit
