/*
 * Keeps lists of scene objects by tag text, held as state of the current world. Initialize walks
 * the scene and has each tag component add its object; the lookups then read those lists, and
 * OnDestroy takes the object out again. The lists hold weak references, so they do not keep
 * objects alive.
 */
#include "kit/ObjectTag.h"

#include <algorithm>

#include "engine/World.h"

namespace Kestrov::Kit {

namespace {
struct TagLists {
    std::map<std::string, std::vector<Engine::WeakRef<Engine::GameObject>>> objects;
};
TagLists& Lists() { return Engine::World::Current().State<TagLists>(); }

void Walk(Engine::GameObject* object) {
    for (ObjectTag* tag : object->GetComponents<ObjectTag>()) tag->Add();
    for (size_t i = 0; i < object->childCount(); ++i) Walk(object->GetChild(i));
}
}  // namespace

void ObjectTag::Initialize() {
    auto& world = Engine::World::Current();
    for (auto& root : world.roots()) Walk(root.get());
}

void ObjectTag::Add() {
    // The tag is copied because OnDestroy must look in the list the object was added to, even if
    // `tag` has changed since.
    _tag = tag;
    Lists().objects[_tag].emplace_back(gameObject());
}

void ObjectTag::OnDestroy() {
    // A component that was never registered still has an empty `_tag` and has nothing to take out.
    if (_tag.empty()) return;
    auto& lists = Lists().objects;
    auto it = lists.find(_tag);
    if (it == lists.end()) return;
    auto& list = it->second;
    auto found = std::find_if(list.begin(), list.end(), [this](auto& ref) { return ref.get() == gameObject(); });
    if (found != list.end()) list.erase(found);
}

std::vector<Engine::GameObject*> ObjectTag::Get(const std::string& tag) {
    std::vector<Engine::GameObject*> result;
    auto& lists = Lists().objects;
    auto it = lists.find(tag);
    if (it == lists.end()) return result;
    // References whose object is gone are skipped, so the result can be shorter than the stored
    // list.
    for (auto& ref : it->second)
        if (ref) result.push_back(ref.get());
    return result;
}

Engine::GameObject* ObjectTag::GetFirst(const std::string& tag) {
    auto list = Get(tag);
    return list.empty() ? nullptr : list.front();
}

Engine::GameObject* ObjectTag::GetRandom(const std::string& tag) {
    auto list = Get(tag);
    if (list.empty()) return nullptr;
    return list[Engine::World::Current().random().Range(0, static_cast<int>(list.size()))];
}

}  // namespace Kestrov::Kit
