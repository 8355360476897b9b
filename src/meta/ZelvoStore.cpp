/*
 * Reads a shop catalogue from XML, holds it, lays it out as rows and carries out purchases.
 * ParseCatalogue checks everything and yields a complete Catalogue or an error, SetCatalogue takes
 * that over, and Fill builds a heading per group with its items below, so the catalogue has to be
 * set before the page is filled. Groups and items are joined by group id alone. Purchase is
 * independent of the page and works directly on the current user's inventory.
 */
#include "meta/ZelvoStore.h"

#include <charconv>
#include <pugixml.hpp>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "meta/ZelvoStoreGroup.h"
#include "meta/ZelvoStoreItem.h"
#include "profile/CurrentUser.h"
#include "profile/ItemCounter.h"
#include "profile/ProfileServices.h"
#include "ui/AudioAssistant.h"
#include "ui/ScrollView.h"

namespace Kestrov::Meta {

// Either the localized text for this entry's key or the name as written in the catalogue; the
// localized flag alone decides. ShownDescription works the same way.
std::string ZelvoStore::Stuff::ShownName() const {
    return localized ? Profile::ProfileServices::Localize(localization_Name()) : Name;
}

std::string ZelvoStore::Stuff::ShownDescription() const {
    return localized ? Profile::ProfileServices::Localize(localization_Description()) : Descrition;
}

// Every reason to refuse is tested before anything changes, so a false result means that no coins
// were taken, nothing was credited and the action did not run. A balance equal to the cost is
// enough.
bool ZelvoStore::ItemPack::Purchase(const std::vector<ItemPack>& packs, const std::function<void()>& action,
                                    int cost) {
    Profile::CurrentUser* user = Profile::CurrentUser::main();
    if (!user || cost < 0 || user->GetItem(Profile::ItemID::coin) < cost) return false;
    (*user)[Profile::ItemID::coin] -= cost;
    // An empty list is allowed: the purchase then consists of the cost and the action.
    for (const ItemPack& pack : packs) (*user)[pack.itemID] += pack.itemCount;
    // Runs after the credit and before the save, so whatever it changes in the profile is saved
    // with the purchase.
    if (action) action();
    (void)user->Save();
    Profile::ItemCounter::RefreshAll();
    UI::AudioAssistant::Shot("Buy");
    return true;
}

// A free purchase still needs a current user and goes through the same credit, save and sound.
bool ZelvoStore::ItemPack::Purchase(const std::vector<ItemPack>& packs, const std::function<void()>& action) {
    return Purchase(packs, action, 0);
}

namespace {
// The fallback applies only when the attribute is absent; one that is present but empty is an
// error. The message carries just the attribute and its text, and the caller puts the place in
// front. Negative numbers pass, so a caller that needs a lower bound checks it.
Engine::Result<int> WholeNumber(const pugi::xml_node& node, const char* attribute, int fallback) {
    const pugi::xml_attribute a = node.attribute(attribute);
    if (!a) return fallback;
    const std::string text = a.value();
    int value = 0;
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, value);
    // Parsing stops at the first character that does not fit, so the end must be compared as well:
    // "12a" would otherwise count as 12. Values too large for an int come back as an error code.
    if (text.empty() || error != std::errc() || at != end)
        return Engine::Error{std::string(attribute) + " \"" + text + "\" is not a whole number"};
    return value;
}

// Accepts exactly true, 1, false and 0, in lower case. As with WholeNumber, the fallback is for a
// missing attribute only.
Engine::Result<bool> Flag(const pugi::xml_node& node, const char* attribute, bool fallback) {
    const pugi::xml_attribute a = node.attribute(attribute);
    if (!a) return fallback;
    const std::string text = a.value();
    if (text == "true" || text == "1") return true;
    if (text == "false" || text == "0") return false;
    return Engine::Error{std::string(attribute) + " \"" + text + "\" is not true or false"};
}

// Reads the fields that groups and items have in common. Missing attributes become empty strings,
// and the callers refuse an empty id afterwards.
void ReadStuff(const pugi::xml_node& node, ZelvoStore::Stuff& stuff, int instance) {
    stuff.id = node.attribute("id").value();
    stuff.Name = node.attribute("name").value();
    stuff.Descrition = node.attribute("description").value();
    stuff.instanceID = instance;
}
}  // namespace

// Works through the elements in document order and returns at the first fault, so the result is
// either a whole catalogue or an error naming the place. Order counts in the XML: a group has to
// appear before the items that refer to it.
Engine::Result<ZelvoStore::Catalogue> ZelvoStore::ParseCatalogue(const std::string& text,
                                                                 const std::string& source) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_string(text.c_str());
    if (!parsed) return Engine::Error{source + ": not XML (" + parsed.description() + ")"};
    const pugi::xml_node root = document.document_element();
    if (std::string(root.name()) != "store")
        return Engine::Error{source + ": the root element is not \"store\""};
    Catalogue store;
    // Only an attribute that is present replaces the default icon.
    if (root.attribute("coinIcon")) store.coinIcon = root.attribute("coinIcon").value();
    // The instance number is shared by groups and items, so a group and an item never get the same
    // one. The other two counters only serve the messages.
    int instance = 0, groupNumber = 0, itemNumber = 0;
    for (const pugi::xml_node& node : root.children()) {
        if (node.type() != pugi::node_element) continue;
        const std::string kind = node.name();
        if (kind == "group") {
            ++groupNumber;
            Group group;
            ReadStuff(node, group, ++instance);
            // The position is part of the message so that an entry with a missing or repeated id
            // can still be found.
            const std::string where =
                source + ": group " + std::to_string(groupNumber) + " (\"" + group.ToString() + "\"): ";
            if (group.id.empty()) return Engine::Error{where + "it has no id"};
            // Checked before the group is added; afterwards it would find itself.
            if (store.FindGroup(group.id)) return Engine::Error{where + "the id is listed twice"};
            auto localized = Flag(node, "localized", false);
            if (!localized) return Engine::Error{where + localized.error()};
            group.localized = localized.value();
            store.groups.push_back(group);
            continue;
        }
        if (kind != "item")
            return Engine::Error{source + ": \"" + kind + "\" is neither a group nor an item"};
        ++itemNumber;
        Item item;
        ReadStuff(node, item, ++instance);
        const std::string where =
            source + ": item " + std::to_string(itemNumber) + " (\"" + item.ToString() + "\"): ";
        if (item.id.empty()) return Engine::Error{where + "it has no id"};
        for (const Item& other : store.items)
            if (other.id == item.id) return Engine::Error{where + "the id is listed twice"};
        item.group = node.attribute("group").value();
        // An item may leave its group out, but a group it names must already have been read. Fill
        // reaches items through their groups, so an item without one gets no row there.
        if (!item.group.empty() && !store.FindGroup(item.group))
            return Engine::Error{where + "\"" + item.group + "\" is not a group listed before it"};
        auto type = Profile::ParseItemID(node.attribute("type").value());
        if (!type)
            return Engine::Error{where + "type \"" + node.attribute("type").value() + "\" is not an item"};
        item.type = *type;
        const std::string purchase = node.attribute("purchase").value();
        // A missing purchase attribute means coins.
        if (purchase == "coins" || purchase.empty()) {
            item.purchaseType = PurchaseType::SoftCurrency;
        } else if (purchase == "ad") {
            item.purchaseType = PurchaseType::RewardedVideo;
        } else {
            return Engine::Error{where + "purchase \"" + purchase + "\" is neither coins nor ad"};
        }
        auto cost = WholeNumber(node, "cost", 1);
        if (!cost) return Engine::Error{where + cost.error()};
        // WholeNumber lets negative numbers through, so the bound is enforced here. A cost of 0 is
        // accepted, and a missing cost is 1.
        if (cost.value() < 0)
            return Engine::Error{where + "cost " + std::to_string(cost.value()) + " is below 0"};
        item.cost = cost.value();
        auto localized = Flag(node, "localized", false);
        if (!localized) return Engine::Error{where + localized.error()};
        item.localized = localized.value();
        auto always = Flag(node, "always", true);
        if (!always) return Engine::Error{where + always.error()};
        item.alwaysAvaliable = always.value();
        item.icon = node.attribute("icon").value();
        // Remembers whether a condition was read, both to refuse a second one and for the check
        // after the loop.
        bool condition = false;
        for (const pugi::xml_node& child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            const std::string childKind = child.name();
            if (childKind == "pack") {
                ItemPack pack;
                auto packItem = Profile::ParseItemID(child.attribute("item").value());
                if (!packItem)
                    return Engine::Error{where + "pack item \"" + child.attribute("item").value() +
                                         "\" is not an item"};
                pack.itemID = *packItem;
                auto count = WholeNumber(child, "count", 1);
                if (!count) return Engine::Error{where + "pack: " + count.error()};
                pack.itemCount = count.value();
                item.pack.push_back(pack);
            } else if (childKind == "available") {
                if (condition) return Engine::Error{where + "more than one \"available\" condition"};
                condition = true;
                // The three parts are parsed first and then tested in the order a, op, b, so with
                // several faults the first of these is reported. The item's condition is filled in
                // only when all three are good.
                auto a = Comparer::ParseValue(child.attribute("a").value());
                auto op = Comparer::ParseOperator(child.attribute("op").value());
                auto b = Comparer::ParseValue(child.attribute("b").value());
                if (!a) return Engine::Error{where + "available a: " + a.error()};
                if (!op) return Engine::Error{where + "available op: " + op.error()};
                if (!b) return Engine::Error{where + "available b: " + b.error()};
                item.avaliableWhen.valueA = a.value();
                item.avaliableWhen.comparionOperator = op.value();
                item.avaliableWhen.valueB = b.value();
            } else {
                return Engine::Error{where + "\"" + childKind +
                                     "\" is neither a pack nor an available condition"};
            }
        }
        // An item that is not always available needs something to decide when it is. The opposite
        // case, a condition on an item marked as always available, is accepted.
        if (!item.alwaysAvaliable && !condition)
            return Engine::Error{where + "always=\"false\" needs an \"available\" condition"};
        store.items.push_back(std::move(item));
    }
    return store;
}

// The pointer refers to an element of groups and becomes invalid when the list grows.
// ParseCatalogue uses it only as a yes or no, so it can go on adding groups.
const ZelvoStore::Group* ZelvoStore::Catalogue::FindGroup(const std::string& id) const {
    for (const Group& group : groups)
        if (group.id == id) return &group;
    return nullptr;
}

const ZelvoStore::Group* ZelvoStore::FindGroup(const std::string& id) const {
    for (const Group& group : groups)
        if (group.id == id) return &group;
    return nullptr;
}

// Takes over the contents by move and does not touch rows already on the page; Fill has to run
// again to show the new catalogue. Pointers obtained earlier from FindGroup must not be used after
// this.
void ZelvoStore::SetCatalogue(Catalogue catalogue) {
    items = std::move(catalogue.items);
    groups = std::move(catalogue.groups);
    coinIcon = std::move(catalogue.coinIcon);
}

// Gives a name key and a description key for each localized entry, items before groups. Entries
// with plain text add nothing, since their shown text does not go through localization.
std::vector<std::string> ZelvoStore::RequriedLocalizationKeys() const {
    std::vector<std::string> keys;
    for (const Item& item : items)
        if (item.localized) {
            keys.push_back(item.localization_Name());
            keys.push_back(item.localization_Description());
        }
    for (const Group& group : groups)
        if (group.localized) {
            keys.push_back(group.localization_Name());
            keys.push_back(group.localization_Description());
        }
    return keys;
}

// Rebuilds the rows from the current items and groups. It needs the content object and both
// prototypes, and it checks for them before removing anything, so a badly set up page logs an
// error and keeps its old rows.
void ZelvoStore::Fill() {
    Engine::GameObject* rows = container ? container->FindChild("Content") : nullptr;
    Engine::GameObject* itemPrototype = prototypes ? prototypes->FindChild(storeItemContent) : nullptr;
    Engine::GameObject* groupPrototype = prototypes ? prototypes->FindChild(storeGroupContent) : nullptr;
    if (!rows || !itemPrototype || !groupPrototype) {
        Engine::LogError("store: the page has no rows to fill (a container with \"Content\", \"" +
                         storeItemContent + "\" and \"" + storeGroupContent + "\" prototypes)");
        return;
    }
    for (Engine::GameObject* child : rows->children()) Engine::GameObject::DestroyImmediate(child);
    // A row takes its sprite's height plus a gap of 0.15, or 1 when the prototype has no sprite.
    auto height = [](const Engine::GameObject* prototype) {
        auto* sprite = prototype->GetComponent<Engine::Sprite>();
        return sprite ? sprite->size.y + 0.15f : 1.0f;
    };
    const float itemHeight = height(itemPrototype), groupHeight = height(groupPrototype);
    // The depth used so far, growing downwards while positions go negative. Each row is centred
    // half its height below it. With a heading of height 1 and two items of height 2, the centres
    // are at -0.5, -2 and -4, and y ends at 5.
    float y = 0;
    for (const Group& group : groups) {
        // Holds pointers into items, which stay valid because this method does not change that
        // list.
        std::vector<const Item*> members;
        for (const Item& item : items)
            if (item.group == group.id) members.push_back(&item);
        // A group without items gets no heading and takes up no space.
        if (members.empty()) continue;
        Engine::GameObject* heading = groupPrototype->Clone(rows);
        heading->SetName("Group " + group.id);
        heading->localPosition = {0, -(y + groupHeight / 2), 0};
        heading->localScale = {1, 1, 1};
        auto* title = heading->AddComponent<ZelvoStoreGroup>();
        title->group = group;
        heading->SetActive(true);
        // Refresh runs once the heading has its group and is active.
        title->Refresh();
        y += groupHeight;
        for (const Item* item : members) {
            Engine::GameObject* entry = itemPrototype->Clone(rows);
            entry->SetName("Item " + item->id);
            entry->localPosition = {0, -(y + itemHeight / 2), 0};
            entry->localScale = {1, 1, 1};
            auto* row = entry->AddComponent<ZelvoStoreItem>();
            row->item = *item;
            row->coinIcon = coinIcon;
            // Comes after the item and the coin icon are set and before the row is activated, so
            // the row is bound by the time it becomes active.
            row->Bind();
            entry->SetActive(true);
            y += itemHeight;
        }
    }
    // The scroll view gets the summed height only now that the rows are laid out, and Refresh
    // comes last so that it works with both new values. A container without a scroll view is left
    // as it is.
    if (auto* scroll = container->GetComponent<UI::ScrollView>()) {
        scroll->contentHeight = y;
        scroll->rowHeight = itemHeight;
        scroll->Refresh();
    }
}

// Passes both references through the clone map, so that a cloned page can fill its own container
// from its own prototypes and not those of the page it was cloned from.
void ZelvoStore::RemapReferences(const Engine::CloneMap& map) {
    container = map.Map(container.get());
    prototypes = map.Map(prototypes.get());
}

}  // namespace Kestrov::Meta
