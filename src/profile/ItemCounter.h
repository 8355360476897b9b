#pragma once
// A label showing the count of one inventory item. Every part that changes the inventory or replaces
// the profile calls `RefreshAll()`; other displays (map, booster buttons, dynamic labels) listen to the
// same `refresh` notification.
//
// The label text is kept on the component (`text`); the front end draws it.

#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "profile/ItemID.h"

namespace Kestrov::Profile {

class ItemCounter : public Engine::Component {
    KESTROV_COMPONENT(ItemCounter)

public:
    ItemCounter() = default;
    ItemCounter(const ItemCounter& other) : Component(other), itemID(other.itemID) {}

    ItemID itemID = ItemID::coin;
    std::string text;  // The count as a decimal integer, "0" without a profile.

    // Writes the current count into the label.
    void Refresh();

    static Engine::Event<>& refresh();
    static void RefreshAll() { refresh().Invoke(); }

protected:
    void Awake() override;
    void OnEnable() override { Refresh(); }

private:
    Engine::ScopedConnection connection_;
};

}  // namespace Kestrov::Profile
