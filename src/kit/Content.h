#pragma once
// The registry of prototypes: every object shown during play is a copy of a prototype registered
// here under a unique name. Level documents name prototypes; `Emit` makes a live copy.
//
// Contents
//   Item, AddItem, Initialize    registering prototypes (explicitly, at start-up)
//   GetPrototype…, GetItem…       lookups and plain copies
//   Emit…                         live copies (entered in ILiveContent::all)

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "kit/ComponentAssistant.h"
#include "kit/ILiveContent.h"

namespace Kestrov::Kit {

class Content : public ComponentAssistant<Content> {
    KESTROV_COMPONENT(Content)
public:
    struct Item {
        Engine::WeakRef<Engine::GameObject> item;  // The prototype.
        std::string path;                          // Its place in the designers' folder tree.
    };

    static constexpr const char* kWrongName =
        "This is a wrong name. Content manager dosn't contain anything like this.";
    static constexpr const char* kWrongReference =
        "This is a wrong reference. Use only original references from Content manager or instances which was "
        "created by original reference.";

    std::vector<Item> cItems;
    std::vector<std::string> SDSymbols;  // Build feature toggles; not used at run time.

    // Adds a prototype (moved under the registry's inactive holder, so it never runs). Call
    // Initialize afterwards (or let the next lookup do it).
    void AddItem(Engine::GameObject* prototype, std::string path = "");
    // Makes a new prototype object with the given name under the holder and adds it.
    Engine::GameObject* CreatePrototype(const std::string& name, std::string path = "");

    // Drops items whose prototype is missing, builds the name map (a repeated name is logged as an
    // error and the later one ignored) and sets `initialized`.
    static void Initialize();
    static bool IsInitialized();

    static Engine::GameObject* GetPrototype(std::string_view name);
    template <class T>
    static T* GetPrototype(std::string_view name) {
        Engine::GameObject* prototype = GetPrototype(name);
        return prototype ? prototype->GetComponent<T>() : nullptr;
    }
    template <class T>
    static std::vector<T*> GetPrototypeList(const std::function<bool(T*)>& condition = {}) {
        std::vector<T*> result;
        Content* registry = Ready();
        if (!registry) return result;
        for (auto& item : registry->cItems) {
            Engine::GameObject* prototype = item.item.get();
            if (!prototype) continue;
            if (T* t = prototype->GetComponent<T>(); t && (!condition || condition(t))) result.push_back(t);
        }
        return result;
    }
    template <class T>
    static T* GetPrototype(const std::function<bool(T*)>& condition) {
        auto list = GetPrototypeList<T>(condition);
        return list.empty() ? nullptr : list.front();
    }

    // A plain copy of the named prototype (not a live object), or null.
    static Engine::GameObject* GetItem(std::string_view name, Engine::GameObject* parent = nullptr);
    static Engine::GameObject* GetItem(std::string_view name, Engine::Vector3 position,
                                       Engine::GameObject* parent = nullptr);
    template <class T>
    static T* GetItem(std::string_view name) {
        Engine::GameObject* copy = GetItem(name);
        return copy ? copy->GetComponent<T>() : nullptr;
    }
    template <class T>
    static T* GetItem() {
        T* prototype = GetPrototype<T>(std::function<bool(T*)>{});
        if (!prototype) return nullptr;
        return prototype->gameObject()->Clone()->template GetComponent<T>();
    }

    // A live copy of the named prototype; null with the error logged when the name is not registered.
    static ILiveContent* Emit(std::string_view name) { return Emit<ILiveContent>(name); }
    template <class T>
    static T* Emit(std::string_view name) {
        static_assert(std::is_base_of_v<ILiveContent, T>, "The ref type must be assignable from ILiveContent");
        Content* registry = Ready();
        if (!registry) return nullptr;
        Engine::GameObject* prototype = GetPrototype(name);
        if (!prototype) {
            Engine::LogError(kWrongName);
            return nullptr;
        }
        T* part = prototype->GetComponent<T>();
        if (!part) return nullptr;
        return EmitFrom<T>(prototype, part);
    }
    // A live copy of the named prototype when it has a T; null, silently, otherwise.
    template <class T>
    static T* EmitIfAny(std::string_view name) {
        static_assert(std::is_base_of_v<ILiveContent, T>, "The ref type must be assignable from ILiveContent");
        Engine::GameObject* prototype = GetPrototype(name);
        T* part = prototype ? prototype->GetComponent<T>() : nullptr;
        return part ? EmitFrom<T>(prototype, part) : nullptr;
    }
    // A live copy from a prototype given by reference; a live copy stands for its prototype.
    template <class T>
        requires std::is_base_of_v<ILiveContent, T>
    static T* Emit(T* reference) {
        Content* registry = Ready();
        if (!registry) return nullptr;
        if (!reference) {
            T* first = GetPrototype<T>(std::function<bool(T*)>{});
            return first ? EmitFrom<T>(first->gameObject(), first) : nullptr;
        }
        ILiveContent* source = reference;
        if (source->original()) source = source->original();
        Engine::GameObject* prototype = source->gameObject();
        if (!prototype || !registry->IsPrototype(prototype)) {
            Engine::LogError(kWrongReference);
            return nullptr;
        }
        T* part = prototype->GetComponent<T>();
        return part ? EmitFrom<T>(prototype, part) : nullptr;
    }

    static std::vector<std::string> Names();
    bool IsPrototype(const Engine::GameObject* object) const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static Content* Ready();
    template <class T>
    static T* EmitFrom(Engine::GameObject* prototype, T* part) {
        // Find which of the prototype's parts is `part`, so the copy's matching part is taken.
        Engine::CloneMapLease lease;
        Engine::CloneMap& map = lease.map();
        prototype->Clone(nullptr, map);  // The copy carries the prototype's name.
        T* live = map.Map(part);
        live->SetOriginal(part);
        ILiveContent::Add(live);
        return live;
    }

    // Hashes names of either kind, so a look-up by a view makes no string.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    using NameMap = std::unordered_map<std::string, Engine::GameObject*, NameHash, std::equal_to<>>;

    Engine::GameObject* holder_ = nullptr;  // Inactive: prototypes never run.
    // The name map holds the first `indexed_.size()` items of `cItems`; `indexed_[i]` is the entry
    // item i was indexed under and whether that entry is its own (else an earlier item of the same
    // name has it). Initialize indexes only the items after those while every indexed one still has
    // its name and its entry, else it rebuilds the map whole (entries never move, a rehash aside).
    struct Indexed {
        const NameMap::value_type* entry;
        bool own;
    };
    NameMap content_;
    std::vector<Indexed> indexed_;
    bool initialized_ = false;
};

}  // namespace Kestrov::Kit
