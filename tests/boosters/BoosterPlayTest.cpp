// The boosters through the real game: the play scene built from the shipped content, a level started
// from its popup, boosters chosen on the pre-level menu or the field's panel as a player would
// (their buttons' clicks, taps on cells through the input pump's click action), and the rule, the
// field and the inventory checked afterwards.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/PlayScene.h"
#include "app/PlaySession.h"
#include "boosters/BoosterAssistant.h"
#include "boosters/BoosterButton.h"
#include "boosters/BoosterPanel.h"
#include "boosters/BoosterUI.h"
#include "boosters/IBooster.h"
#include "boosters/PaintBooster.h"
#include "engine/TextLabel.h"
#include "engine/World.h"
#include "field/IChip.h"
#include "field/IColored.h"
#include "field/ISlotContent.h"
#include "field/Slot.h"
#include "field/SlotMap.h"
#include "kit/ILiveContent.h"
#include "level/LevelAssistant.h"
#include "level/Project.h"
#include "profile/CurrentUser.h"
#include "profile/ItemCounter.h"
#include "profile/ProfileServices.h"
#include "profile/ProfileTestWorld.h"
#include "profile/RecordingAnalyticsService.h"
#include "rules/ControlAssistant.h"
#include "rules/LevelRule.h"
#include "session/CollectionFlight.h"
#include "session/SessionAssistant.h"
#include "session/SessionInfo.h"
#include "ui/CPanel.h"
#include "ui/LocalizationAssistant.h"
#include "ui/SystemLanguage.h"
#include "ui/UIActions.h"

using namespace Kestrov;
using Profile::ItemID;
using Rules::PlayingMode;

namespace BoosterPlayTests {

Session::SessionInfo* Current() { return Session::SessionInfo::current(); }

// Gives -1 for a null slot, an empty slot and a chip without a colour, so callers can compare or
// collect cells without checking them first. Real colours are told apart from that by being 0 or
// more.
int ColorOf(const Field::Slot* slot) {
    const Field::IChip* chip = slot ? slot->chip() : nullptr;
    const auto* colored = chip ? dynamic_cast<const Field::IColored*>(chip) : nullptr;
    return colored ? static_cast<int>(colored->color()) : -1;
}

// The first catalogue level of that rule without a tutorial (a tutorial turns the booster menu
// off), 0 when there is none.
int LevelOfRule(int count, const std::string& rule) {
    // Levels are numbered from 1, which leaves 0 free to mean that none was found. A design that
    // is already loaded is used as it is, others are loaded here, and one that is missing or fails
    // to load is passed over.
    auto* catalogue = Level::LevelAssistant::main();
    for (int n = 1; n <= count; ++n) {
        auto design = catalogue->GetDesign(n);
        if (!design) continue;
        auto full = design->IsLoaded() ? Engine::Result<Level::LevelDesign>(*design) : design->Load();
        if (!full || full.value().type != rule) continue;
        const auto& extensions = full.value().extensions;
        if (std::none_of(extensions.begin(), extensions.end(),
                         [](const Level::LevelExtensionInfo& e) { return e.type == "Dialogue"; }))
            return n;
    }
    return 0;
}

// Holds one world with the play scene in it and the steps a player takes: open a level's menu,
// start, pick a booster, tap a cell. The steps build on each other: Start needs the menu that
// OpenMenu leaves, PickOnPanel needs the field that Start leaves, and Tap needs a booster that is
// asking for a cell.
class BoosterPlayTest : public ::testing::Test {
protected:
    // The fake time source goes in before the scene is built, so the build already runs on it. The
    // recording analytics service is put in afterwards, so it sees what the tests do and not what
    // the build sends.
    void SetUp() override {
        {
            Engine::WorldScope scope(world);
            Profile::TrueTime::SetTimeSource(std::make_shared<Profile::Testing::FakeTimeSource>());
        }
        auto built = App::PlayScene::Build(world);
        ASSERT_TRUE(built) << built.error();
        scene = std::move(built).value();
        // The levels are not required to be there as soon as Build returns. These frames give them
        // time to load, and the next check stops the test if they have not.
        world.RunFrames(40);
        ASSERT_TRUE(scene->levelsLoaded());
        {
            Engine::WorldScope scope(world);
            Profile::ProfileServices::Current().analytics = analytics;
        }
        modes = Level::Project::onPlayingModeChanged().Connect([this](PlayingMode m) { announced.push_back(m); });
    }
    // Waits for page animations to end, up to the limit. Running out of time is not reported here;
    // it shows in the page or mode check that follows.
    void Settle() {
        world.RunUntil([] { return UI::CPanel::uiAnimation() == 0; }, 120);
    }
    // Looked up on each call rather than kept, so a test reads the counts of the user who is
    // current at that moment.
    Profile::CurrentUser& User() { return *Profile::CurrentUser::main(); }
    // The buttons of the panel of that family shown now, by booster prototype name.
    std::map<std::string, Boosters::BoosterButton*> Buttons(Boosters::BoosterPanel::Type type) const {
        // The map sorts the buttons by name, so tests can compare the names with a fixed list.
        // Asking it with [] for a name that is not shown gives a null button, so check with count
        // first where the name may be absent.
        std::map<std::string, Boosters::BoosterButton*> found;
        for (auto* panel : scene->interface()->GetComponentsInChildren<Boosters::BoosterPanel>(false))
            if (panel->type == type)
                for (auto* button : panel->Buttons()) found[button->booster()->gameObject()->name()] = button;
        return found;
    }
    // Opens the level until its pre-level menu shows.
    void OpenMenu(int number) {
        Settle();
        scene->SelectLevel(number);
        Settle();
        // The play action is meant for this popup, so the page is checked before the action is
        // run. The menu then opens after a wait of its own, and the last Settle lets its animation
        // finish before a test clicks on it.
        ASSERT_EQ(scene->CurrentPage(), "LevelSelectedPopup");
        UI::UIActions::Run("play");
        ASSERT_TRUE(world.RunUntil([this] { return scene->CurrentPage() == "BoostersMenu"; }, 600));
        Settle();
    }
    // Starts play from the menu and waits for the player's turn.
    void Start() {
        UI::UIActions::Run("boosters:start");
        ASSERT_TRUE(WaitForPlayer()) << "page " << scene->CurrentPage();
    }
    // The mode alone is not enough: the session must be playing, the field must be the page in
    // front and no animation may be running. While a booster is choosing or working the mode is
    // not Wait, so after a tap this also waits for the booster to finish. Returns false when the
    // time runs out.
    bool WaitForPlayer() {
        return world.RunUntil(
            [this] {
                Session::SessionInfo* session = Current();
                return session && session->isPlaying && session->GetMode() == PlayingMode::Wait &&
                       scene->CurrentPage() == "Field" && UI::CPanel::uiAnimation() == 0;
            },
            60);
    }
    // Clicks the field panel's booster and waits until it asks for a cell.
    void PickOnPanel(const std::string& name) {
        auto buttons = Buttons(Boosters::BoosterPanel::Type::MultipleUse);
        ASSERT_TRUE(buttons.count(name)) << name << " is not on the field's panel";
        // Cleared just before the click, so the modes recorded from here on belong to this
        // booster. That lets a test check the first entry as well as the last.
        announced.clear();
        buttons[name]->OnClick();
        ASSERT_TRUE(world.RunUntil(
            [] {
                auto* control = Rules::ControlAssistant::main();
                return control && control->currentMode == Rules::ControlAssistant::ControlMode::Click;
            },
            5))
            << "the booster does not ask for a cell";
    }
    // A tap on a cell, as the input pump reports it while a booster chooses.
    void Tap(Field::Slot* slot) {
        // The handler is set only while a booster asks for a cell, so PickOnPanel has to come
        // first. A null slot stands for a tap off the field.
        auto* control = Rules::ControlAssistant::main();
        ASSERT_TRUE(control && control->onClick);
        control->onClick(slot);
    }
    // Takes the first active slot with a coloured chip and no block, so a hit there lands on the
    // chip itself. Returns null when there is none, which callers check if they go on to use the
    // chip.
    Field::Slot* AnyChipSlot() const {
        for (Field::Slot* slot : Field::Slot::allActive())
            if (ColorOf(slot) >= 0 && !slot->GetBlock()) return slot;
        return nullptr;
    }

    // The booster events sent, as "NAME KEY".
    std::vector<std::string> BoosterEvents() const {
        // Keeps the order of sending and takes only the first key, as in "Booster Used
        // ItemID:glove". An event without keys keeps the space after its name.
        std::vector<std::string> sent;
        for (const auto& event : analytics->events)
            if (event.name.rfind("Booster", 0) == 0)
                sent.push_back(event.name + " " + (event.keys.empty() ? "" : event.keys.front()));
        return sent;
    }

    // Members are destroyed from the last to the first, so the world, declared first, outlives the
    // scene that was built in it.
    Engine::World world{7};
    std::shared_ptr<Profile::RecordingAnalyticsService> analytics =
        std::make_shared<Profile::RecordingAnalyticsService>();
    std::optional<App::PlayScene> scene;
    std::vector<PlayingMode> announced;
    // Declared after the list its callback writes to, so the connection is gone before the list
    // is.
    Engine::ScopedConnection modes;
};

TEST_F(BoosterPlayTest, ExtraMovesChosenOnTheMenuAddFiveMovesAndSpendOneItem) {
    OpenMenu(LevelOfRule(scene->levelCount(), "MatchThreeSwapRule"));
    auto menu = Buttons(Boosters::BoosterPanel::Type::SingleUse);
    std::vector<std::string> names;
    for (auto& [name, button] : menu) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"ExtraMovesBooster", "SurpriseBooster"}))
        << "a swap level is offered neither paint nor pearls";
    // The session exists while the menu is open, so moves and items can be read here, before
    // anything is chosen. The later checks compare against these values and do not depend on the
    // level's own move count.
    const int moves = Current()->GetMovesCount();
    const int held = User().GetItem(ItemID::extramoves);
    // Three clicks in all: chosen, taken back, chosen again. The booster has to end up selected
    // exactly once.
    menu["ExtraMovesBooster"]->OnClick();
    menu["ExtraMovesBooster"]->OnClick();
    EXPECT_TRUE(Current()->selectedBoosters.empty()) << "a second click takes the choice back";
    menu["ExtraMovesBooster"]->OnClick();
    ASSERT_EQ(Current()->selectedBoosters.size(), 1u);
    EXPECT_TRUE(menu["ExtraMovesBooster"]->selectedMark->activeSelf()) << "the chosen booster is marked";
    EXPECT_EQ(User().GetItem(ItemID::extramoves), held) << "choosing spends nothing";
    // Leaves out the modes announced while the menu was opened, so the search below finds the
    // booster's own run.
    announced.clear();
    Start();
    EXPECT_EQ(Current()->GetMovesCount(), moves + 5);
    EXPECT_EQ(User().GetItem(ItemID::extramoves), held - 1);
    auto booster = std::find(announced.begin(), announced.end(), PlayingMode::Booster);
    ASSERT_NE(booster, announced.end()) << "the booster runs in the Booster mode";
    // The entry before the booster is read next, so the booster must not be the first one. The
    // expected run is Wait, Booster, Matching, with Wait again at the end once the field is quiet.
    ASSERT_NE(booster, announced.begin());
    EXPECT_EQ(*(booster - 1), PlayingMode::Wait);
    EXPECT_EQ(*(booster + 1), PlayingMode::Matching);
    EXPECT_EQ(announced.back(), PlayingMode::Wait);
}

TEST_F(BoosterPlayTest, TheGloveHitsTheTappedCellOnceAndSpendsOneItem) {
    OpenMenu(LevelOfRule(scene->levelCount(), "MatchThreeSwapRule"));
    Start();
    const int held = User().GetItem(ItemID::glove);
    const int moves = Current()->GetMovesCount();
    PickOnPanel("GloveBooster");
    EXPECT_EQ(Current()->GetMode(), PlayingMode::Booster);
    Field::Slot* target = AnyChipSlot();
    ASSERT_NE(target, nullptr);
    // The chip may be deleted during the strike, and a plain pointer could not be asked about
    // that. The weak reference turns null instead.
    Engine::WeakRef<Field::IChip> chip(target->chip());
    Tap(target);
    ASSERT_TRUE(WaitForPlayer());
    // The buttons are fetched again after the booster has run, and the label is compared as text
    // with the count that should be left.
    EXPECT_EQ(Buttons(Boosters::BoosterPanel::Type::MultipleUse)["GloveBooster"]->counter->text,
              std::to_string(held - 1))
        << "the panel's count follows";
    // A chip counts as hit in three states: its object is gone, it no longer exists on the field,
    // or it is being destroyed.
    EXPECT_FALSE(chip.get() && chip->exists() && !chip->destroying()) << "the tapped chip is destroyed";
    EXPECT_EQ(User().GetItem(ItemID::glove), held - 1);
    EXPECT_EQ(Current()->GetMovesCount(), moves) << "a booster is not a move";
    EXPECT_EQ(Rules::ControlAssistant::main()->currentMode, Rules::ControlAssistant::ControlMode::Regular);
    ASSERT_FALSE(announced.empty());
    EXPECT_EQ(announced.front(), PlayingMode::Booster);
    EXPECT_EQ(announced.back(), PlayingMode::Wait);
    // The whole list is compared, so an extra, missing or reordered booster event fails as well.
    EXPECT_EQ(BoosterEvents(), (std::vector<std::string>{"Booster Button Pressed ItemID:glove",
                                                         "Booster Started ItemID:glove", "Booster Used ItemID:glove"}));
}

TEST_F(BoosterPlayTest, ACanceledPanelBoosterSpendsNothingAndGivesTheInputBack) {
    OpenMenu(LevelOfRule(scene->levelCount(), "MatchThreeSwapRule"));
    Start();
    // All three boosters are canceled in the same session. Whatever one of them left behind, such
    // as a handler or a mode, would upset the pick of the next.
    for (const auto& [name, item] : std::vector<std::pair<std::string, ItemID>>{
             {"GloveBooster", ItemID::glove}, {"FireworkBooster", ItemID::firework}, {"TornadoBooster", ItemID::tornado}}) {
        SCOPED_TRACE(name);
        const int held = User().GetItem(item);
        const std::string before = App::PlaySession::Board();
        PickOnPanel(name);
        Tap(nullptr);  // A tap off the field chooses nothing.
        // Gives the booster time to act on the empty tap. Without these frames the mode check
        // could pass before the tap had any effect.
        world.RunFrames(12);
        EXPECT_EQ(Current()->GetMode(), PlayingMode::Booster) << "still waiting for a cell";
        UI::UIActions::Run("boosters:cancel");
        ASSERT_TRUE(WaitForPlayer());
        EXPECT_EQ(User().GetItem(item), held);
        EXPECT_EQ(App::PlaySession::Board(), before) << "the field is untouched";
        EXPECT_EQ(Rules::ControlAssistant::main()->currentMode, Rules::ControlAssistant::ControlMode::Regular);
        EXPECT_FALSE(Boosters::BoosterAssistant::main()->IsRunning());
    }
    // Being pressed and started is allowed for a canceled booster, so only the used event is ruled
    // out. The text is searched because the item's key follows the name.
    for (const std::string& event : BoosterEvents())
        EXPECT_EQ(event.find("Booster Used"), std::string::npos) << "a canceled booster is not used: " << event;
}

TEST_F(BoosterPlayTest, LeavingTheLevelWhileABoosterWaitsForACellGivesTheInputBackAndSpendsNothing) {
    OpenMenu(LevelOfRule(scene->levelCount(), "MatchThreeSwapRule"));
    Start();
    const int held = User().GetItem(ItemID::tornado);
    PickOnPanel("TornadoBooster");
    ASSERT_TRUE(Boosters::BoosterUI::main()->IsShown());
    Session::SessionAssistant::main()->Quit();  // The pause page's way out.
    // Leaving may remove the session or only stop it, so either one ends the wait. The frames
    // after it give the booster time to clean up.
    ASSERT_TRUE(world.RunUntil([] { return !Current() || !Current()->isPlaying; }, 30));
    world.RunFrames(5);
    auto* control = Rules::ControlAssistant::main();
    EXPECT_EQ(control->currentMode, Rules::ControlAssistant::ControlMode::Regular);
    // The mode and the handler are checked apart: a handler left in place would still receive taps
    // after the mode went back to Regular.
    EXPECT_FALSE(control->onClick);
    EXPECT_FALSE(Boosters::BoosterUI::main()->IsShown()) << "no overlay is left behind";
    EXPECT_EQ(User().GetItem(ItemID::tornado), held);
}

TEST_F(BoosterPlayTest, TheSessionsSwitchesTurnOneFamilyOffAndLeaveTheOther) {
    OpenMenu(LevelOfRule(scene->levelCount(), "MatchThreeSwapRule"));
    Current()->settings.sBoostersEnable = false;
    // The buttons are fetched once and clicked under both settings, so the switch has to work at
    // the moment of the click and not only when the panel is built.
    auto menu = Buttons(Boosters::BoosterPanel::Type::SingleUse);
    menu["ExtraMovesBooster"]->OnClick();
    EXPECT_TRUE(Current()->selectedBoosters.empty()) << "single-use boosters are off";
    Current()->settings.sBoostersEnable = true;
    Current()->settings.mBoostersEnable = false;
    menu["ExtraMovesBooster"]->OnClick();
    EXPECT_EQ(Current()->selectedBoosters.size(), 1u) << "single-use boosters still work";
    Start();
    auto panel = Buttons(Boosters::BoosterPanel::Type::MultipleUse);
    panel["GloveBooster"]->OnClick();
    EXPECT_FALSE(Current()->HasPendingBooster()) << "multiple-use boosters are off";
    // The same button that was refused a moment ago must work as soon as the switch is on again.
    Current()->settings.mBoostersEnable = true;
    panel["GloveBooster"]->OnClick();
    EXPECT_TRUE(Current()->HasPendingBooster());
}

TEST_F(BoosterPlayTest, TheSurpriseRunsABoosterThatSuitsTheLevelAndOnlyTheSurpriseIsSpent) {
    OpenMenu(LevelOfRule(scene->levelCount(), "MatchThreeSwapRule"));
    const int surprises = User().GetItem(ItemID::surprise);
    const int extra = User().GetItem(ItemID::extramoves);
    const int moves = Current()->GetMovesCount();
    Buttons(Boosters::BoosterPanel::Type::SingleUse)["SurpriseBooster"]->OnClick();
    Start();
    // Of the surprise's boosters only extra moves suit the swap rule.
    EXPECT_EQ(Current()->GetMovesCount(), moves + 5);
    // The five moves are the effect of the extra moves booster, yet its own count must stay the
    // same: the surprise pays for whatever it runs.
    EXPECT_EQ(User().GetItem(ItemID::surprise), surprises - 1);
    EXPECT_EQ(User().GetItem(ItemID::extramoves), extra);
}

TEST_F(BoosterPlayTest, ThePanelsListDisjointFamiliesInNameOrderAndTheLanguageHasEveryBoostersTexts) {
    // Asks for the prototypes and not for shown buttons, so paint and pearls are listed although a
    // swap level does not offer them.
    auto names = [](Boosters::BoosterPanel::Type type) {
        std::vector<std::string> found;
        for (auto* booster : Boosters::BoosterPanel::Prototypes(type)) found.push_back(booster->gameObject()->name());
        return found;
    };
    EXPECT_EQ(names(Boosters::BoosterPanel::Type::SingleUse),
              (std::vector<std::string>{"ExtraMovesBooster", "PaintBooster", "PearlBooster", "SurpriseBooster"}));
    EXPECT_EQ(names(Boosters::BoosterPanel::Type::MultipleUse),
              (std::vector<std::string>{"FireworkBooster", "GloveBooster", "TornadoBooster"}));
    const auto english = UI::LocalizationAssistant::Load(UI::SystemLanguage::English);
    const std::vector<std::string> keys = Boosters::BoosterAssistant::RequriedLocalizationKeys();
    // One known key is looked for first, since the loop below would also pass on an empty list of
    // keys.
    EXPECT_NE(std::find(keys.begin(), keys.end(), "booster/item/tornado/mixing"), keys.end());
    for (const std::string& key : keys) EXPECT_TRUE(english.count(key)) << "English.xml lacks \"" << key << "\"";
}

TEST_F(BoosterPlayTest, TheFireworkDestroysEveryChipOfTheTappedColourAndNothingElse) {
    OpenMenu(LevelOfRule(scene->levelCount(), "MatchThreeSwapRule"));
    Start();
    const int held = User().GetItem(ItemID::firework);
    Field::Slot* target = AnyChipSlot();
    ASSERT_NE(target, nullptr);
    const int color = ColorOf(target);
    // Every chip on the field, and whether it is of the tapped colour.
    std::vector<std::pair<Engine::WeakRef<Field::IChip>, bool>> chips;
    // Recorded before the tap, because struck chips leave their cells. A chip of the colour that
    // sits under a block is marked false and so is expected to survive. From here on a chip is
    // known by its index in this list.
    for (Field::Slot* slot : Field::Slot::allActive())
        if (slot->chip()) chips.emplace_back(slot->chip(), ColorOf(slot) == color && !slot->GetBlock());
    PickOnPanel("FireworkBooster");
    Tap(target);
    // The strikes are in flight while any flight lives; when the last has landed, exactly the chips
    // of that colour are hit.
    auto hit = [&chips](size_t i) {
        Field::IChip* live = chips[i].first.get();
        return !live || !live->exists() || live->destroying();
    };
    // Before the first strike starts there are no flights either, so an empty list of flights
    // alone would end the wait at once. One hit chip is needed as well. The result is read at this
    // moment, before WaitForPlayer, because falling chips may form new matches and destroy others.
    ASSERT_TRUE(world.RunUntil(
        [&] {
            bool any = false;
            for (size_t i = 0; i < chips.size(); ++i) any = any || hit(i);
            return any && Kit::ILiveContent::GetAll<Session::CollectionFlight>().empty();
        },
        10));
    std::set<size_t> destroyed, ofColor;
    for (size_t i = 0; i < chips.size(); ++i) {
        if (chips[i].second) ofColor.insert(i);
        if (hit(i)) destroyed.insert(i);
    }
    // With a single chip of the colour the test could not tell the firework from a hit on one
    // cell.
    EXPECT_GE(ofColor.size(), 2u);
    EXPECT_EQ(destroyed, ofColor) << "each chip of the colour, by its own strike, and nothing else";
    ASSERT_TRUE(WaitForPlayer());
    EXPECT_EQ(User().GetItem(ItemID::firework), held - 1);
}

TEST_F(BoosterPlayTest, TheTornadoReshufflesTheSameChipsAndSpendsOneItem) {
    OpenMenu(LevelOfRule(scene->levelCount(), "MatchThreeSwapRule"));
    Start();
    const int held = User().GetItem(ItemID::tornado);
    // A multiset ignores where the colours lie: cells of 2, 0, 2 and an empty one give {-1, 0, 2,
    // 2} in whatever order they are visited.
    auto colours = [] {
        std::multiset<int> all;
        for (Field::Slot* slot : Field::Slot::allActive()) all.insert(ColorOf(slot));
        return all;
    };
    const auto before = colours();
    const std::string board = App::PlaySession::Board();
    PickOnPanel("TornadoBooster");
    Tap(AnyChipSlot());
    // The flag stays set once Gravity has been seen, so the check after the wait does not depend
    // on the mode still being the same.
    bool reportedGravity = false;
    world.RunUntil(
        [&] {
            reportedGravity = reportedGravity || Current()->GetMode() == PlayingMode::Gravity;
            return reportedGravity;
        },
        2);
    EXPECT_TRUE(reportedGravity) << "the rule reports Gravity while the chips glide";
    ASSERT_TRUE(WaitForPlayer());
    // Both comparisons are needed. A board that never changed would have the same colours, and a
    // board filled with new chips would have a different text.
    EXPECT_NE(App::PlaySession::Board(), board);
    EXPECT_EQ(colours(), before) << "the same chips, in other cells";
    EXPECT_EQ(User().GetItem(ItemID::tornado), held - 1);
}

TEST_F(BoosterPlayTest, WithNoneHeldTheStorePageOpensAndNothingIsChosen) {
    OpenMenu(LevelOfRule(scene->levelCount(), "MatchThreeSwapRule"));
    User().SetItem(ItemID::extramoves, 0);
    User().SetItem(ItemID::glove, 0);
    // The counts were changed directly on the user, so the counters on screen are refreshed before
    // the badge is read.
    Profile::ItemCounter::RefreshAll();
    auto menu = Buttons(Boosters::BoosterPanel::Type::SingleUse);
    EXPECT_TRUE(menu["ExtraMovesBooster"]->nullCounter->activeSelf()) << "the badge shows none is held";
    menu["ExtraMovesBooster"]->OnClick();
    EXPECT_TRUE(Current()->selectedBoosters.empty());
    Settle();
    EXPECT_EQ(scene->CurrentPage(), "Store");
    // Start runs the menu's action, so the store has to be closed first.
    UI::UIActions::Run("back");
    Settle();
    Start();
    Buttons(Boosters::BoosterPanel::Type::MultipleUse)["GloveBooster"]->OnClick();
    EXPECT_FALSE(Current()->HasPendingBooster());
    Settle();
    EXPECT_EQ(scene->CurrentPage(), "Store");
    EXPECT_EQ(User().GetItem(ItemID::glove), 0);
}

TEST_F(BoosterPlayTest, PaintRecoloursAConnectedPatchOnAClickLevel) {
    // LevelOfRule gives 0 when no level fits, so the number is checked before it is used to open
    // one.
    const int level = LevelOfRule(scene->levelCount(), "MatchClickRule");
    ASSERT_GT(level, 0);
    OpenMenu(level);
    auto menu = Buttons(Boosters::BoosterPanel::Type::SingleUse);
    ASSERT_TRUE(menu.count("PaintBooster")) << "the click rule is offered paint";
    ASSERT_TRUE(menu.count("PearlBooster")) << "and pearls";
    const int held = User().GetItem(ItemID::paint);
    menu["PaintBooster"]->OnClick();
    Start();
    EXPECT_EQ(User().GetItem(ItemID::paint), held - 1);
    // The patch is one colour and grows cell by cell from its neighbours: the largest group of
    // touching cells of one colour holds at least the twelve painted.
    std::set<Field::Slot*> seen;
    size_t largest = 0;
    // Flood fill over all eight sides, so cells that touch only at a corner belong together. A
    // cell is marked as seen when it is pushed, which keeps it from being counted twice. Cells
    // without a colour never start a group, and as their -1 differs from the group's colour they
    // never join one.
    for (Field::Slot* start : Field::Slot::allActive()) {
        if (seen.count(start) || ColorOf(start) < 0) continue;
        std::vector<Field::Slot*> stack{start};
        seen.insert(start);
        size_t size = 0;
        while (!stack.empty()) {
            Field::Slot* at = stack.back();
            stack.pop_back();
            ++size;
            for (int side = 0; side < 8; ++side) {
                Field::Slot* near = (*at)[static_cast<Kit::Side>(side)];
                if (near && !seen.count(near) && ColorOf(near) == ColorOf(start)) {
                    seen.insert(near);
                    stack.push_back(near);
                }
            }
        }
        largest = std::max(largest, size);
    }
    // At least twelve and not exactly twelve, because chips that already had the colour may touch
    // the patch: twelve painted cells beside three such chips make a group of fifteen.
    EXPECT_GE(largest, 12u);
}

TEST_F(BoosterPlayTest, PearlsDropEightAtOnceOnAClickLevel) {
    const int level = LevelOfRule(scene->levelCount(), "MatchClickRule");
    ASSERT_GT(level, 0);
    OpenMenu(level);
    auto pearls = [] {
        int n = 0;
        for (Field::Slot* slot : Field::Slot::all())
            if (Field::IChip* chip = slot->chip(); chip && chip->gameObject()->name() == "Pearl") ++n;
        return n;
    };
    // Counted while the menu is open, before the booster runs, so pearls that the level itself
    // holds do not spoil the difference of eight.
    const int before = pearls();
    const int held = User().GetItem(ItemID::pearl);
    Buttons(Boosters::BoosterPanel::Type::SingleUse)["PearlBooster"]->OnClick();
    Start();
    EXPECT_EQ(pearls(), before + 8);
    EXPECT_EQ(User().GetItem(ItemID::pearl), held - 1);
    EXPECT_EQ(Current()->GetReactions().size(), 1u) << "more pearls come every fifth move";
}

}  // namespace BoosterPlayTests
