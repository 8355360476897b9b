/*
 * Draws one heading row of the store page from its group, on each enable and at each item counter
 * refresh.
 */
#include "meta/ZelvoStoreGroup.h"

#include "engine/GameObject.h"
#include "engine/TextLabel.h"
#include "profile/ItemCounter.h"

namespace Kestrov::Meta {

void ZelvoStoreGroup::Awake() {
    Engine::WeakRef<ZelvoStoreGroup> self(this);
    refresh_ = Profile::ItemCounter::refresh().Connect([self] {
        if (self) self->Refresh();
    });
}

void ZelvoStoreGroup::Refresh() {
    if (!gameObject()) return;
    // Writes the text only when the child exists and carries a TextLabel, so a row may lack either
    // part.
    auto set = [this](const char* name, const std::string& text) {
        Engine::GameObject* child = gameObject()->FindChild(name);
        if (auto* label = child ? child->GetComponent<Engine::TextLabel>() : nullptr) label->text = text;
    };
    set("Title", group.ShownName());
    set("Description", group.ShownDescription());
}

}  // namespace Kestrov::Meta
