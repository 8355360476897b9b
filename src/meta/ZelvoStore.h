#pragma once
// The in-game store: a catalogue of groups and items (content/store/Catalogue.xml) and the store
// page's rows, one heading per group with items and one entry per item under it, in catalogue order.
// An item is a pack of inventory items sold for coins or for watching a rewarded ad; it can be bought
// while it is always available or its condition holds (and, for coins, while the player has enough).
//
// Catalogue: <store coinIcon="Coin"> with <group id name description localized/> and
// <item id group type purchase="coins|ad" cost icon name description localized always>, whose
// children are <pack item count/> and at most one <available a op b/> (values: a number, item:NAME
// or reference:NAME; op: Less, Greater, Equal, EqualLess, EqualGreater). An unknown item, group,
// purchase or comparison is an error naming the entry.

#include <functional>
#include <string>
#include <vector>

#include "engine/Life.h"
#include "engine/Result.h"
#include "kit/ComponentAssistant.h"
#include "meta/Comparer.h"
#include "profile/ItemID.h"

namespace Kestrov::Meta {

class ZelvoStore : public Kit::ComponentAssistant<ZelvoStore> {
    KESTROV_COMPONENT(ZelvoStore)
public:
    static constexpr const char* catalogueResource = "Store/Catalogue";

    enum class PurchaseType : int { RewardedVideo = 1, SoftCurrency = 2 };

    struct Stuff {
        std::string id;
        bool localized = false;
        std::string Name;
        std::string Descrition;
        int instanceID = 0;

        std::string localization_Name() const { return "item/" + id + "/name"; }
        std::string localization_Description() const { return "item/" + id + "/description"; }
        // The name and the description as shown (looked up in the language tables when localized).
        std::string ShownName() const;
        std::string ShownDescription() const;
        std::string ToString() const { return id.empty() ? "-" : id; }
        bool operator==(const Stuff& other) const { return instanceID == other.instanceID; }
    };

    struct Group : Stuff {};

    struct ItemPack {
        Profile::ItemID itemID = Profile::ItemID::coin;
        int itemCount = 0;

        // Pays `cost` coins and adds the packs, raises `action`, saves the profile and refreshes the
        // displays. Nothing happens (false) when the cost is negative or the player has fewer coins.
        static bool Purchase(const std::vector<ItemPack>& packs, const std::function<void()>& action,
                             int cost);
        // The same without payment (a reward).
        static bool Purchase(const std::vector<ItemPack>& packs, const std::function<void()>& action);
    };

    struct Item : Stuff {
        std::string icon;
        std::string group;  // The id of its group; "" for an item shown under no heading.
        PurchaseType purchaseType = PurchaseType::SoftCurrency;
        int cost = 1;
        std::vector<ItemPack> pack;
        std::function<void()> onPurchase;
        Profile::ItemID type = Profile::ItemID::coin;
        bool alwaysAvaliable = true;
        Comparer avaliableWhen;

        bool Available() const { return alwaysAvaliable || avaliableWhen.GetResult(); }
    };

    std::vector<Item> items;
    std::vector<Group> groups;
    std::string coinIcon = "Coin";
    // The scroll view the rows go into (its "Content"), and the folder of the row prototypes.
    Engine::WeakRef<Engine::GameObject> container;
    Engine::WeakRef<Engine::GameObject> prototypes;
    std::string storeItemContent;
    std::string storeGroupContent;

    struct Catalogue {
        std::vector<Item> items;
        std::vector<Group> groups;
        std::string coinIcon = "Coin";
        const Group* FindGroup(const std::string& id) const;
    };
    // Reads a catalogue document; `source` names it in errors.
    static Engine::Result<Catalogue> ParseCatalogue(const std::string& text, const std::string& source);
    void SetCatalogue(Catalogue catalogue);
    // Replaces the rows of the page by the catalogue's.
    void Fill();
    const Group* FindGroup(const std::string& id) const;
    // The language keys the catalogue needs (localized items, then groups).
    std::vector<std::string> RequriedLocalizationKeys() const;

protected:
    void Start() override { Fill(); }
    void RemapReferences(const Engine::CloneMap& map) override;
};

}  // namespace Kestrov::Meta
