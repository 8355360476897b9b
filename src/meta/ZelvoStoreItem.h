#pragma once
// One entry of the store page: its item's name and description (children "Title" and
// "Description"), icon ("Icon"), price ("Price": the cost beside the coin picture "Coin", or the
// "watch" text for an ad) and buy button ("Buy"), enabled while the item is available and, for
// coins, affordable. Redrawn whenever the profile changes.

#include "engine/Event.h"
#include "engine/Life.h"
#include "meta/ZelvoStore.h"

namespace Kestrov::Engine {
class Sprite;
class TextLabel;
}  // namespace Kestrov::Engine

namespace Kestrov::UI {
class Button;
}

namespace Kestrov::Meta {

class ZelvoStoreItem : public Engine::Component {
    KESTROV_COMPONENT(ZelvoStoreItem)
public:
    ZelvoStoreItem() = default;
    ZelvoStoreItem(const ZelvoStoreItem& other)
        : Component(other), coinIcon(other.coinIcon), item(other.item) {}

    Engine::WeakRef<Engine::TextLabel> price;
    Engine::WeakRef<UI::Button> purchaseButton;
    Engine::WeakRef<Engine::Sprite> icon;
    Engine::WeakRef<Engine::TextLabel> title;
    Engine::WeakRef<Engine::TextLabel> description;
    Engine::WeakRef<Engine::GameObject> coin;
    std::string coinIcon;
    ZelvoStore::Item item;

    // Finds the row's parts among its children and binds the buy button.
    void Bind();
    void Refresh();
    // Whether the buy button can be pressed now.
    bool CanBuy() const;
    // Buys the item (the buy button's click); true when it was granted.
    bool Purchase();

protected:
    void Awake() override;
    void OnEnable() override { Refresh(); }
    void OnDestroy() override { refresh_.Disconnect(); }

private:
    Engine::Connection refresh_;
    bool bound_ = false;
};

}  // namespace Kestrov::Meta
