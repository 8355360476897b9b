// The store: its catalogue document, coin and ad purchases, and the page's rows, on a small page of
// the test's own.

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "meta/ZelvoStore.h"
#include "meta/ZelvoStoreGroup.h"
#include "meta/ZelvoStoreItem.h"
#include "profile/ItemCounter.h"
#include "profile/ProfileTestWorld.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"

namespace Kestrov::Meta {
namespace {

using Profile::ItemID;

// Checks the store from its XML catalogue to what the player owns. Parse wraps entries in the
// store root and hands back a catalogue, which the fixture's Fill passes to SetCatalogue before
// asking the store to build its rows. The page tests then set counts in User(), call
// ItemCounter::RefreshAll so the buttons take in the new state, and buy by clicking a button or
// calling Purchase on an entry. Results are read from three places: the live profile, the copy
// stored on the device and the recorded analytics events.
ZelvoStore::Catalogue Parse(const std::string& body) {
    auto catalogue = ZelvoStore::ParseCatalogue("<store>" + body + "</store>", "test catalogue");
    EXPECT_TRUE(catalogue) << catalogue.error();
    // EXPECT_TRUE does not stop the test, so a failed parse still needs a value to return: an
    // empty catalogue in place of a value that is not there.
    return catalogue ? std::move(catalogue).value() : ZelvoStore::Catalogue{};
}

// The counts are lower limits, so entries can be added to the shipped catalogue without touching
// this test.
TEST(ZelvoStoreCatalogueTest, TheShippedCatalogueReads) {
    Engine::Resources resources;
    auto text = resources.LoadText(ZelvoStore::catalogueResource);
    ASSERT_TRUE(text);
    auto catalogue = ZelvoStore::ParseCatalogue(*text, "Store/Catalogue");
    ASSERT_TRUE(catalogue) << catalogue.error();
    EXPECT_GE(catalogue->groups.size(), 3u);
    int coins = 0, ads = 0;
    for (const auto& item : catalogue->items) {
        // The parser itself lets an item through without a group, and the page then leaves it out,
        // so a shipped item that names none would go unseen by players.
        EXPECT_FALSE(item.pack.empty()) << item.id;
        EXPECT_NE(catalogue->FindGroup(item.group), nullptr) << item.id;
        (item.purchaseType == ZelvoStore::PurchaseType::SoftCurrency ? coins : ads) += 1;
    }
    EXPECT_GE(coins, 3);
    EXPECT_GE(ads, 1);
}

TEST(ZelvoStoreCatalogueTest, AnEntryReadsWithItsPacksAndCondition) {
    // The first item sets its attributes explicitly, while the second leaves out cost, name and
    // always to show that an entry reads without them.
    const auto catalogue = Parse(
        "<group id=\"g\" name=\"Heading\" description=\"About\"/>"
        "<item id=\"pack\" group=\"g\" type=\"spin\" cost=\"75\" icon=\"Spin\" name=\"Pack\" "
        "always=\"false\">"
        "<pack item=\"spin\" count=\"3\"/><pack item=\"life\" count=\"1\"/>"
        "<available a=\"item:life\" op=\"EqualLess\" b=\"4\"/></item>"
        "<item id=\"ad\" group=\"g\" type=\"coin\" purchase=\"ad\"><pack item=\"coin\" "
        "count=\"25\"/></item>");
    // An ASSERT, because the lines below index into items and must not run on a shorter list.
    ASSERT_EQ(catalogue.items.size(), 2u);
    const auto& pack = catalogue.items[0];
    EXPECT_EQ(pack.type, ItemID::spin);
    EXPECT_EQ(pack.cost, 75);
    EXPECT_EQ(pack.purchaseType, ZelvoStore::PurchaseType::SoftCurrency);
    EXPECT_FALSE(pack.alwaysAvaliable);
    ASSERT_EQ(pack.pack.size(), 2u);
    EXPECT_EQ(pack.pack[1].itemID, ItemID::life);
    EXPECT_EQ(pack.pack[1].itemCount, 1);
    // The condition reads as a, op, b: "item:life" becomes a value whose source is an item, and
    // the plain "4" becomes the number 4.
    EXPECT_EQ(pack.avaliableWhen.comparionOperator, Profile::ComparisonOperator::EqualLess);
    EXPECT_EQ(pack.avaliableWhen.valueA.source, Profile::ComparisonSource::Item);
    EXPECT_EQ(pack.avaliableWhen.valueB.value, 4);
    EXPECT_EQ(catalogue.items[1].purchaseType, ZelvoStore::PurchaseType::RewardedVideo);
    // With no always attribute the flag defaults to true; only the first item, with
    // always="false", depends on its condition.
    EXPECT_TRUE(catalogue.items[1].alwaysAvaliable);
    // The key is built from the id, here "pack", not from the displayed name "Pack".
    EXPECT_EQ(pack.localization_Name(), "item/pack/name");
    EXPECT_EQ(ZelvoStore::Stuff{}.ToString(), "-");
}

TEST(ZelvoStoreCatalogueTest, AWrongEntryIsAnErrorNamingIt) {
    struct Case {
        const char* body;
        const char* mentions;
    };
    // Each body is paired with a fragment its message must contain. Items are counted from 1, and
    // the position is that of the offending entry: with ids a, b, a the duplicate is reported as
    // item 3, not item 1.
    const Case cases[] = {
        {"<item id=\"a\" type=\"gold\"/>", "item 1 (\"a\"): type \"gold\" is not an item"},
        {"<item id=\"a\" type=\"coin\"><pack item=\"gems\"/></item>", "pack item \"gems\" is not an item"},
        {"<item id=\"a\" type=\"coin\" group=\"nope\"/>", "\"nope\" is not a group"},
        {"<item id=\"a\" type=\"coin\" purchase=\"cash\"/>", "purchase \"cash\" is neither coins nor ad"},
        {"<item id=\"a\" type=\"coin\" cost=\"-5\"/>", "cost -5 is below 0"},
        {"<item id=\"a\" type=\"coin\" cost=\"ten\"/>", "cost \"ten\" is not a whole number"},
        {"<item id=\"a\" type=\"coin\" always=\"false\"/>", "needs an \"available\" condition"},
        {"<item id=\"a\" type=\"coin\"><available a=\"1\" op=\"Around\" b=\"2\"/></item>",
         "\"Around\" is not a comparison"},
        {"<item id=\"a\" type=\"coin\"><available a=\"item:gold\" op=\"Less\" b=\"2\"/></item>",
         "\"gold\" is not an item"},
        {"<item id=\"a\" type=\"coin\"/><item id=\"b\" type=\"coin\"/><item id=\"a\" type=\"life\"/>",
         "item 3 (\"a\"): the id is listed twice"},
        {"<item type=\"coin\"/>", "item 1 (\"-\"): it has no id"},
        {"<shelf/>", "\"shelf\" is neither a group nor an item"},
    };
    for (const Case& c : cases) {
        // Adds the body to any failure message, since all cases share the same check lines.
        SCOPED_TRACE(c.body);
        auto catalogue = ZelvoStore::ParseCatalogue(std::string("<store>") + c.body + "</store>", "shop.xml");
        ASSERT_FALSE(catalogue);
        // rfind with start position 0 can match only at the very beginning, so this requires the
        // source name passed to ParseCatalogue to open the message.
        EXPECT_EQ(catalogue.error().rfind("shop.xml: ", 0), 0u) << catalogue.error();
        EXPECT_NE(catalogue.error().find(c.mentions), std::string::npos) << catalogue.error();
    }
    // Two failures of the document as a whole: a root that is never closed, and a well-formed root
    // with the wrong name.
    EXPECT_FALSE(ZelvoStore::ParseCatalogue("<store>", "shop.xml"));
    EXPECT_FALSE(ZelvoStore::ParseCatalogue("<shop/>", "shop.xml"));
}

// Builds by hand the objects the store works on: a scrolling container to fill and two prototypes
// for headings and entries. The constructor leaves the page empty; each test calls Fill first, and
// the lookup helpers then find rows by the names the store gives them.
class ZelvoStoreTest : public Profile::Testing::ProfileTestWorld {
protected:
    ZelvoStoreTest() {
        StartProfile();
        // A page: the scrolling container and the row prototypes.
        page = Engine::GameObject::Create("Store");
        // The names Items and Content are the path Row follows to reach the rows, so they must
        // change together.
        auto* items = Engine::GameObject::Create("Items", page);
        items->AddComponent<UI::ScrollView>()->viewSize = {9, 30};
        Engine::GameObject::Create("Content", items);
        auto* prototypes = Engine::GameObject::Create("Prototypes", page);
        // The prototypes sit under an inactive parent, apart from Content, so they are not
        // themselves among the rows the tests count.
        prototypes->SetActive(false);
        auto* group = Engine::GameObject::Create("StoreGroup", prototypes);
        for (const char* name : {"Title", "Description"})
            Engine::GameObject::Create(name, group)->AddComponent<Engine::TextLabel>();
        auto* row = Engine::GameObject::Create("StoreItem", prototypes);
        row->AddComponent<Engine::Sprite>()->size = {8, 1.2f};
        // Text looks these labels up by the same names; a label missing here would leave it
        // without a child to read.
        for (const char* name : {"Title", "Description", "Price"})
            Engine::GameObject::Create(name, row)->AddComponent<Engine::TextLabel>();
        Engine::GameObject::Create("Icon", row)->AddComponent<Engine::Sprite>();
        Engine::GameObject::Create("Coin", row)->AddComponent<Engine::Sprite>();
        auto* buy = Engine::GameObject::Create("Buy", row);
        buy->AddComponent<Engine::Sprite>();
        buy->AddComponent<UI::Button>()->clickSound = "";
        store = Engine::GameObject::Create("Game")->AddComponent<ZelvoStore>();
        store->container = items;
        store->prototypes = prototypes;
        // These two strings repeat the names given to the prototype objects above and have to
        // match them.
        store->storeItemContent = "StoreItem";
        store->storeGroupContent = "StoreGroup";
    }
    // The catalogue has to be set before the store fills the page from it. Body holds only groups
    // and items, as Parse adds the root.
    void Fill(const std::string& body) {
        store->SetCatalogue(Parse(body));
        store->Fill();
    }
    // Takes the full row name, prefix included, such as "Group a" or "Item x".
    Engine::GameObject* Row(const std::string& name) const {
        return page->FindChild("Items")->FindChild("Content")->FindChild(name);
    }
    // Takes the bare id and adds the "Item " prefix. Gives null when the page has no such row.
    ZelvoStoreItem* Entry(const std::string& id) const {
        Engine::GameObject* row = Row("Item " + id);
        return row ? row->GetComponent<ZelvoStoreItem>() : nullptr;
    }
    // Unlike Entry, this does not check for a missing row, so the id must belong to an entry that
    // is on the page.
    UI::Button* BuyButton(const std::string& id) const {
        return Row("Item " + id)->FindChild("Buy")->GetComponent<UI::Button>();
    }
    // Takes the full row name like Row, and needs both the row and the named label to exist.
    std::string Text(const std::string& row, const char* part) const {
        return Row(row)->FindChild(part)->GetComponent<Engine::TextLabel>()->text;
    }
    // The counts in the profile stored on the device.
    int Stored(ItemID item) const { return Profile::UserUtils::ReadProfileFromDevice()->GetItem(item); }

    Engine::GameObject* page = nullptr;
    ZelvoStore* store = nullptr;
};

TEST_F(ZelvoStoreTest, ThePageHasAHeadingPerGroupWithItemsAndAnEntryPerItem) {
    // Item x is listed before y but belongs to the later group b, so the expected order can only
    // come from walking the groups, not the item list.
    Fill(
        "<group id=\"a\" name=\"Boosters\" description=\"Help\"/><group id=\"empty\" name=\"Nothing\"/>"
        "<group id=\"b\" name=\"Spins\"/>"
        "<item id=\"x\" group=\"b\" type=\"spin\" cost=\"5\" name=\"X\" description=\"one\"><pack "
        "item=\"spin\"/></item>"
        "<item id=\"y\" group=\"a\" type=\"paint\" cost=\"7\" name=\"Y\"><pack item=\"paint\"/></item>"
        "<item id=\"hidden\" type=\"paint\" name=\"H\"><pack item=\"paint\"/></item>");
    auto rows = page->FindChild("Items")->FindChild("Content")->children();
    std::vector<std::string> names;
    for (auto* row : rows) names.push_back(row->name());
    // Groups in catalogue order; the empty group has no heading; an item without a group is not shown.
    EXPECT_EQ(names, (std::vector<std::string>{"Group a", "Item y", "Group b", "Item x"}));
    EXPECT_EQ(Text("Group a", "Title"), "Boosters");
    EXPECT_EQ(Text("Group a", "Description"), "Help");
    EXPECT_EQ(Text("Item x", "Title"), "X");
    EXPECT_EQ(Text("Item x", "Description"), "one");
    EXPECT_EQ(Text("Item x", "Price"), "5");
    // Rows go down the page in that order.
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_LT(rows[i]->localPosition.y, rows[i - 1]->localPosition.y);
}

// Follows one balance through three purchases: 49 coins are too few for the 50-coin item, stay 49
// after the free one, and become 19 after the 30-coin bundle.
TEST_F(ZelvoStoreTest, ACoinPurchaseSpendsTheCoinsAddsThePacksAndSavesOrIsRefusedAndChangesNothing) {
    Fill(
        "<group id=\"g\"/>"
        "<item id=\"free\" group=\"g\" type=\"spin\" cost=\"0\"><pack item=\"spin\" count=\"1\"/></item>"
        "<item id=\"fifty\" group=\"g\" type=\"paint\" cost=\"50\"><pack item=\"paint\" count=\"2\"/></item>"
        "<item id=\"bundle\" group=\"g\" type=\"spin\" cost=\"30\">"
        "<pack item=\"spin\" count=\"3\"/><pack item=\"life\" count=\"1\"/></item>");
    // One coin short of 50 tests the edge of the price check, while still covering the bundle's
    // 30.
    User()[ItemID::coin] = 49;
    User()[ItemID::spin] = 0;
    const int paint = User().GetItem(ItemID::paint);
    Profile::ItemCounter::RefreshAll();
    // Saves the starting counts, so that the stored 49 checked after the refusal is this balance
    // and not an earlier one.
    ASSERT_TRUE(User().Save());

    // 49 coins do not buy a 50-coin item: the button is off and a purchase changes nothing.
    EXPECT_FALSE(BuyButton("fifty")->interactable);
    // Purchase is called directly as well as through the button, so the refusal is shown to hold
    // in the entry itself and not just in the disabled button.
    EXPECT_FALSE(Entry("fifty")->Purchase());
    BuyButton("fifty")->Click();
    EXPECT_EQ(User().GetItem(ItemID::coin), 49);
    EXPECT_EQ(User().GetItem(ItemID::paint), paint);
    EXPECT_EQ(Stored(ItemID::coin), 49);
    // A refused purchase must leave no trace in analytics either.
    for (const auto& event : analytics->events) EXPECT_NE(event.name, "Purchase");

    // A free item is bought without coins.
    ASSERT_TRUE(BuyButton("free")->interactable);
    BuyButton("free")->Click();
    EXPECT_EQ(User().GetItem(ItemID::spin), 1);
    EXPECT_EQ(User().GetItem(ItemID::coin), 49);

    // A pack of 3 spins and 1 life: both counts, the coins paid, and all of it on the device.
    const int lives = User().GetItem(ItemID::life);
    BuyButton("bundle")->Click();
    EXPECT_EQ(User().GetItem(ItemID::coin), 19);
    // One spin from the free item plus three from the bundle makes 4.
    EXPECT_EQ(User().GetItem(ItemID::spin), 4);
    EXPECT_EQ(User().GetItem(ItemID::life), lives + 1);
    // The test never calls Save after the purchases, so the stored counts show that the purchase
    // saved them itself.
    EXPECT_EQ(Stored(ItemID::coin), 19);
    EXPECT_EQ(Stored(ItemID::spin), 4);
    EXPECT_EQ(Stored(ItemID::life), lives + 1);
    // Now 19 coins: the bundle's own button turned off with the refresh.
    EXPECT_FALSE(BuyButton("bundle")->interactable);
    std::vector<std::vector<std::string>> purchases;
    for (const auto& event : analytics->events)
        if (event.name == "Purchase") purchases.push_back(event.keys);
    // Exactly two events in buying order: the free purchase is reported with price 0, and the
    // refused one is absent.
    EXPECT_EQ(purchases, (std::vector<std::vector<std::string>>{{"PurchaseID:free", "Price:0"},
                                                                {"PurchaseID:bundle", "Price:30"}}));
    // A negative cost is never a purchase.
    EXPECT_FALSE(ZelvoStore::ItemPack::Purchase({{ItemID::coin, 100}}, {}, -1));
    // The call above skips the parser, which already refuses costs below 0. The balance staying at
    // 19 shows that neither the 100 coins of the pack nor a coin from the negative price was
    // added.
    EXPECT_EQ(User().GetItem(ItemID::coin), 19);
}

TEST_F(ZelvoStoreTest, AnEntryWithAConditionCanBeBoughtOnlyWhileItHolds) {
    Fill(
        "<group id=\"g\"/>"
        "<item id=\"life\" group=\"g\" type=\"life\" cost=\"1\" always=\"false\"><pack item=\"life\"/>"
        "<available a=\"item:life\" op=\"Less\" b=\"5\"/></item>");
    // A hundred coins against a cost of 1 keeps the price out of the question, so only the
    // condition decides.
    User()[ItemID::coin] = 100;
    // Ten is above every life count the cases reach.
    User()[ItemID::lifeslot] = 10;
    // Less is strict: with b at 5, 4 lives still allow a purchase and 5 do not.
    const std::pair<int, bool> cases[] = {{0, true}, {4, true}, {5, false}, {7, false}};
    for (auto [lives, buyable] : cases) {
        // Lives are set afresh each round, so a life bought in the round before does not carry
        // over.
        User()[ItemID::life] = lives;
        Profile::ItemCounter::RefreshAll();
        EXPECT_EQ(BuyButton("life")->interactable, buyable) << lives << " lives";
        EXPECT_EQ(Entry("life")->Purchase(), buyable) << lives << " lives";
        // Starting from 4, the purchase gives 5; starting from 5, it is refused and the count
        // stays 5.
        EXPECT_EQ(User().GetItem(ItemID::life), lives + (buyable ? 1 : 0));
    }
}

TEST_F(ZelvoStoreTest, AnAdEntryNeedsAReadyAdAndGrantsItsPackForTheReward) {
    Fill(
        "<group id=\"g\"/><item id=\"coins\" group=\"g\" type=\"coin\" purchase=\"ad\">"
        "<pack item=\"coin\" count=\"25\"/></item>");
    // Later checks compare against this starting count, so they do not depend on what a new
    // profile holds.
    const int coins = User().GetItem(ItemID::coin);
    EXPECT_EQ(Text("Item coins", "Price"), "store/watch") << "without language tables, the key";
    EXPECT_FALSE(Row("Item coins")->FindChild("Coin")->activeSelf()) << "no coin picture beside an ad price";
    // No ad ready: unavailable.
    ads->ready = 0;
    // The button is checked only after a refresh, which lets it take in the changed ad state.
    Profile::ItemCounter::RefreshAll();
    EXPECT_FALSE(BuyButton("coins")->interactable);
    EXPECT_FALSE(Entry("coins")->Purchase());
    // No ad service at all (the game today): unavailable too.
    Profile::ProfileServices::Current().rewardedAds = nullptr;
    Profile::ItemCounter::RefreshAll();
    EXPECT_FALSE(BuyButton("coins")->interactable);
    // A ready ad: the pack comes with the reward, free.
    Profile::ProfileServices::Current().rewardedAds = ads;
    ads->ready = 1;
    // Makes the ad double hold the reward back in pendingReward, so the test can look at the
    // balance between showing the ad and earning it.
    ads->rewardAtOnce = false;
    Profile::ItemCounter::RefreshAll();
    ASSERT_TRUE(BuyButton("coins")->interactable);
    BuyButton("coins")->Click();
    EXPECT_EQ(ads->shown, 1);
    EXPECT_EQ(User().GetItem(ItemID::coin), coins) << "nothing before the reward";
    // Stops the test if no reward callback was kept, as the next line calls it.
    ASSERT_TRUE(ads->pendingReward);
    ads->pendingReward();
    EXPECT_EQ(User().GetItem(ItemID::coin), coins + 25);
    EXPECT_EQ(Stored(ItemID::coin), coins + 25);
    std::vector<std::string> names;
    // Keeps events whose names begin with "Rewarded Ad" and joins each with its first key. The
    // request event carries no keys, which is why its expected text ends in a space.
    for (const auto& event : analytics->events)
        if (event.name.rfind("Rewarded Ad", 0) == 0)
            names.push_back(event.name + " " + (event.keys.empty() ? "" : event.keys[0]));
    EXPECT_EQ(names,
              (std::vector<std::string>{"Rewarded Ad Request ", "Rewarded Ad Reward PurchaseID:coins"}));
}

}  // namespace
}  // namespace Kestrov::Meta
