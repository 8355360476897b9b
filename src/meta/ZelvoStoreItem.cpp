/*
 * Draws one store row from its item and sells that item when the buy button is clicked. Bind looks
 * up the row's parts and connects the button, then Refresh writes the item into them, and does so
 * again on each enable and item counter refresh. CanBuy decides both whether the button is
 * pressable and whether Purchase goes ahead. Coins are paid at once, while an ad grants the pack
 * from a callback.
 */
#include "meta/ZelvoStoreItem.h"

#include "engine/GameObject.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "profile/CurrentUser.h"
#include "profile/ItemCounter.h"
#include "profile/ProfileServices.h"
#include "ui/Button.h"

namespace Kestrov::Meta {

namespace {
template <class T>
T* Part(Engine::GameObject* row, const char* name) {
    Engine::GameObject* child = row->FindChild(name);
    return child ? child->GetComponent<T>() : nullptr;
}
}  // namespace

void ZelvoStoreItem::Awake() {
    Engine::WeakRef<ZelvoStoreItem> self(this);
    refresh_ = Profile::ItemCounter::refresh().Connect([self] {
        if (self) self->Refresh();
    });
}

void ZelvoStoreItem::Bind() {
    Engine::GameObject* row = gameObject();
    title = Part<Engine::TextLabel>(row, "Title");
    description = Part<Engine::TextLabel>(row, "Description");
    icon = Part<Engine::Sprite>(row, "Icon");
    price = Part<Engine::TextLabel>(row, "Price");
    purchaseButton = Part<UI::Button>(row, "Buy");
    coin = row->FindChild("Coin");
    // Bind may run again on the same row; bound_ keeps the click connected once, as a second
    // handler would run Purchase twice per click.
    if (purchaseButton && !bound_) {
        bound_ = true;
        Engine::WeakRef<ZelvoStoreItem> self(this);
        purchaseButton->onClick.Connect([self] {
            if (self) self->Purchase();
        });
    }
    Refresh();
}

bool ZelvoStoreItem::CanBuy() const {
    if (!item.Available()) return false;
    if (item.purchaseType == ZelvoStore::PurchaseType::SoftCurrency) {
        Profile::CurrentUser* user = Profile::CurrentUser::main();
        // Exactly enough will do: with a cost of 50, 50 coins pass and 49 do not. With no current
        // user the answer is false.
        return user && user->GetItem(Profile::ItemID::coin) >= item.cost;
    }
    // Paid with an ad: only while the game has a rewarded ad ready.
    auto& ads = Profile::ProfileServices::Current().rewardedAds;
    return ads && ads->CountOfReadyRewardedAds() > 0;
}

void ZelvoStoreItem::Refresh() {
    if (!gameObject()) return;
    if (title) title->text = item.ShownName();
    if (description) description->text = item.ShownDescription();
    if (icon && !item.icon.empty()) icon->image = item.icon;
    const bool coins = item.purchaseType == ZelvoStore::PurchaseType::SoftCurrency;
    if (price)
        price->text = coins ? std::to_string(item.cost) : Profile::ProfileServices::Localize("store/watch");
    if (coin) {
        if (auto* picture = coin->GetComponent<Engine::Sprite>(); picture && !coinIcon.empty())
            picture->image = coinIcon;
        if (coin->activeSelf() != coins) coin->SetActive(coins);
    }
    if (purchaseButton) purchaseButton->SetInteractable(CanBuy());
}

bool ZelvoStoreItem::Purchase() {
    // The button shows the state of the last Refresh, so availability, coins and ads are checked
    // again at the click. Past this check the ad service is known to exist.
    if (!CanBuy()) return false;
    if (item.purchaseType == ZelvoStore::PurchaseType::SoftCurrency) {
        Profile::ProfileServices::SendEvent("Purchase", 0,
                                            {"PurchaseID:" + item.id, "Price:" + std::to_string(item.cost)});
        return ZelvoStore::ItemPack::Purchase(item.pack, item.onPurchase, item.cost);
    }
    auto& ads = Profile::ProfileServices::Current().rewardedAds;
    Profile::ProfileServices::SendEvent("Rewarded Ad Request");
    // The callback holds copies instead of this, so the pack can still be granted if the row is
    // destroyed while the ad runs.
    const std::string id = item.id;
    const auto pack = item.pack;
    const auto action = item.onPurchase;
    ads->ShowRewardedAd([id, pack, action] {
        Profile::ProfileServices::SendEvent("Rewarded Ad Reward", 0, {"PurchaseID:" + id});
        ZelvoStore::ItemPack::Purchase(pack, action);
    });
    return true;
}

}  // namespace Kestrov::Meta
