/*
 * Drives page switches through UIAssistant and checks which panels end up active, what is kept in
 * the history and which events go out. A switch shows the panels of the new page and hides the
 * others, apart from ignored or frozen ones. Animated panels raise a shared count while their
 * clips run, and a switch asked for during that time is dropped. That is why most tests run one
 * frame to start the default page and then settle before they ask for another. The last test sends
 * the same requests through Level::PageSwitcher.
 */
#include <gtest/gtest.h>

#include "engine/AnimationPlayer.h"
#include "engine/World.h"
#include "ui/CPanel.h"
#include "ui/UIAssistant.h"
#include "ui/UISceneReader.h"

using namespace Kestrov;
using Engine::GameObject;
using UI::CPanel;
using UI::UIAssistant;

namespace {

// An interface with three panels: "A" and "B" animate (0.25 s show and hide clips), "C" has no clips.
// Pages: "PageA" shows A (default), "PageB" shows B, "PageC" shows C and ignores A, "Paused" shows B
// and stops the game clock.
class PagesTest : public ::testing::Test {
protected:
    // The root stays inactive until panels, pages and the event handler are in place. Activating
    // it earlier could start the interface without a default page, and connecting later could miss
    // the first "PageA" in the shown list.
    void SetUp() override {
        root = GameObject::Create("UI");
        root->SetActive(false);
        a = AddPanel("A", true);
        b = AddPanel("B", true);
        c = AddPanel("C", false);
        ui = root->AddComponent<UIAssistant>();
        // AddPage returns a reference into the pages vector, so the flag is set at once: the next
        // AddPage may reallocate the vector and leave the reference dangling.
        AddPage("PageA", {a}, {}).default_page = true;
        AddPage("PageB", {b}, {});
        AddPage("PageC", {c}, {a});
        auto& paused = AddPage("Paused", {b}, {});
        paused.setTimeScale = true;
        paused.timeScale = 0;
        ui->pages.back().tags = {" save ", "Popup"};
        events =
            UIAssistant::onShowPage().Connect([this](const UI::Page& page) { shown.push_back(page.name); });
        root->SetActive(true);
    }

    CPanel* AddPanel(const std::string& name, bool animated) {
        GameObject* object = GameObject::Create(name, root);
        object->SetActive(false);
        auto* panel = object->AddComponent<CPanel>();
        if (animated) {
            // These names must match the clips added below, since the panel finds its clips by
            // name. A panel that isn't animated keeps both names unset and gets no player.
            panel->show = "Show";
            panel->hide = "Hide";
            auto* player = object->AddComponent<Engine::AnimationPlayer>();
            player->AddClip(UI::UISceneReader::Preset("pop-in", "Show", 0.25f).value());
            player->AddClip(UI::UISceneReader::Preset("pop-out", "Hide", 0.25f).value());
        }
        return panel;
    }
    // The page is copied into the assistant's vector and the returned reference points at that
    // copy. It is valid only until the next page is added.
    UI::Page& AddPage(const std::string& name, std::vector<CPanel*> panels, std::vector<CPanel*> ignoring) {
        UI::Page page;
        page.name = name;
        for (CPanel* p : panels) page.panels.emplace_back(p);
        for (CPanel* p : ignoring) page.ignoring_panels.emplace_back(p);
        ui->pages.push_back(page);
        return ui->pages.back();
    }
    // Reads the panel's own active flag, which stays true until a hide clip has finished.
    bool Visible(CPanel* panel) const { return panel->gameObject()->activeSelf(); }
    // Runs frames until no panel animates, with 5 as the limit so that a stuck clip can't hang the
    // test. Needed before an animated switch is judged and before the next one is asked for.
    void Settle() {
        world.RunUntil([] { return CPanel::uiAnimation() == 0; }, 5);
    }

    Engine::World world{7};
    GameObject* root = nullptr;
    CPanel* a = nullptr;
    CPanel* b = nullptr;
    CPanel* c = nullptr;
    UIAssistant* ui = nullptr;
    std::vector<std::string> shown;
    Engine::ScopedConnection events;
};

TEST_F(PagesTest, TheDefaultPageShowsWithItsAnimationWhenTheSceneStarts) {
    world.Frame();
    EXPECT_TRUE(Visible(a));
    EXPECT_TRUE(a->isPlaying());
    // The count is of animating panels: only A is on the default page.
    EXPECT_EQ(CPanel::uiAnimation(), 1);
    Settle();
    EXPECT_FALSE(a->isPlaying());
    EXPECT_EQ(a->gameObject()->localScale, Engine::Vector3(1, 1, 1));
    EXPECT_EQ(ui->GetCurrentPage()->name, "PageA");
}

TEST_F(PagesTest, AHideClipDeactivatesThePanelWhenItEnds) {
    world.Frame();
    Settle();
    ui->ShowPage("PageB");
    EXPECT_TRUE(Visible(a)) << "the hide clip plays first";
    Settle();
    EXPECT_FALSE(Visible(a));
    EXPECT_TRUE(Visible(b));
}

TEST_F(PagesTest, ASwitchAskedForWhilePanelsAnimateIsDropped) {
    world.Frame();
    ASSERT_GT(CPanel::uiAnimation(), 0);
    ui->ShowPage("PageB");
    // No Settle came before the request, so A's show clip was still running. The dropped request
    // is not queued and leaves no trace in the history.
    EXPECT_FALSE(Visible(b));
    EXPECT_EQ(ui->history(), std::vector<std::string>{"PageA"});
}

TEST_F(PagesTest, ShowingTheLastPageAgainChangesNothingAndSendsNoEvent) {
    world.Frame();
    Settle();
    std::vector<std::string> analytics;
    // Connected after the default page was shown, so the list starts empty and holds only what the
    // calls below send.
    auto connection = UIAssistant::onAnalyticsEvent().Connect(
        [&](const std::string& name, const std::vector<std::string>& keys) {
            analytics.push_back(name + "|" + keys.at(0));
        });
    ui->ShowPage("PageA");
    EXPECT_TRUE(analytics.empty());
    EXPECT_EQ(shown, std::vector<std::string>{"PageA"});
    // The second argument asks for an immediate switch, which skips the clips. Unlike the repeated
    // "PageA", it is a real change and sends exactly one analytics event.
    ui->ShowPage("PageB", true);
    EXPECT_EQ(analytics, std::vector<std::string>{"Show Page|Page Name:PageB"});
    connection.Disconnect();
}

TEST_F(PagesTest, ImmediateSwitchesJumpClipsToTheirEnd) {
    world.Frame();
    Settle();
    ui->ShowPage("PageB", true);
    // Checked with no frame in between: the end of the hide clip has already deactivated A, and
    // the show clip has left B at full scale.
    EXPECT_FALSE(Visible(a));
    EXPECT_TRUE(Visible(b));
    EXPECT_EQ(CPanel::uiAnimation(), 0);
    EXPECT_EQ(b->gameObject()->localScale, Engine::Vector3(1, 1, 1));
}

TEST_F(PagesTest, APanelWithoutClipsShowsAndHidesAtOnceEvenAnimated) {
    world.Frame();
    Settle();
    ui->ShowPage("PageC");
    EXPECT_TRUE(Visible(c));
    EXPECT_TRUE(Visible(a)) << "ignored by PageC";
    // Accepted without a Settle because the switch to "PageC" started no clip: C has none and A
    // was ignored.
    ui->ShowPage("PageB", true);
    EXPECT_FALSE(Visible(c));
}

TEST_F(PagesTest, AFrozenPanelStaysUntilItIsEnabledAgain) {
    world.Frame();
    Settle();
    ui->FreezPanel("A", true);
    ui->ShowPage("PageB", true);
    EXPECT_TRUE(Visible(a));
    ui->FreezPanel("A", false);
    // Brings A back as the current page's panel, so that the second half starts from a visible
    // panel that is then frozen again.
    ui->ShowPage("PageA", true);
    ui->FreezPanel("A", true);
    a->SetVisible(false, true);
    a->SetVisible(true, true);  // Enabling clears the flag.
    EXPECT_FALSE(a->freez);
    // With the flag cleared, the same switch that left A alone before now hides it.
    ui->ShowPage("PageB", true);
    EXPECT_FALSE(Visible(a));
    ui->FreezPanel("NoSuchPanel", true);  // Does nothing.
}

TEST_F(PagesTest, TheHundredAndFirstPageDropsTheOldestHistoryEntry) {
    world.Frame();
    Settle();
    // Starts with "PageB" because "PageA" is already showing, and alternates because repeating the
    // last page adds nothing. The default page and these 100 make 101 entries, one more than the
    // history holds.
    for (int i = 0; i < 100; ++i) ui->ShowPage(i % 2 ? "PageA" : "PageB", true);
    ASSERT_EQ(ui->history().size(), UIAssistant::kMaxHistory);
    EXPECT_EQ(ui->history().front(), "PageB") << "the first PageA was dropped";
}

TEST_F(PagesTest, GoingBackShowsThePreviousPageAndForgetsTheLastOne) {
    world.Frame();
    Settle();
    ui->ShowPreviousPage();  // A single page: nothing.
    EXPECT_EQ(ui->history(), std::vector<std::string>{"PageA"});
    ui->ShowPage("PageB", true);
    ui->ShowPreviousPage();
    // Going back is animated, so B remains active until its hide clip ends.
    Settle();
    EXPECT_EQ(ui->history(), std::vector<std::string>{"PageA"});
    EXPECT_TRUE(Visible(a));
    EXPECT_FALSE(Visible(b));
}

TEST_F(PagesTest, APageSetsTheTimeScaleAndPanelClipsStillRunInRealTime) {
    world.Frame();
    Settle();
    ui->ShowPage("Paused");
    EXPECT_EQ(world.clock().timeScale(), 0);
    EXPECT_TRUE(b->isPlaying());
    // At 60 frames a second, 20 frames outlast the 0.25 s clips. On the stopped game clock they
    // would never end, and every later switch would be dropped.
    world.RunFrames(20);  // 0.33 s of real time; the game clock stands still.
    EXPECT_FALSE(b->isPlaying());
    EXPECT_FALSE(Visible(a));
}

TEST_F(PagesTest, TagsAreTrimmedAndUpperCasedButTheArgumentIsNotTrimmed) {
    const UI::Page* paused = ui->FindPage("Paused");
    // The stored " save " has become "SAVE", and the argument is upper-cased before the
    // comparison. Its spaces are kept, so " save" finds nothing.
    EXPECT_TRUE(paused->HasTag("save"));
    EXPECT_TRUE(paused->HasTag("POPUP"));
    EXPECT_FALSE(paused->HasTag(" save"));
}

TEST_F(PagesTest, APanelDestroyedWhileAnimatingNoLongerBlocksPageSwitches) {
    world.Frame();
    ASSERT_EQ(CPanel::uiAnimation(), 1);
    // A is removed in the middle of its show clip, so the clip never reaches its end. The panel's
    // share of the count must still be given back, or page switches would be blocked for good.
    GameObject::Destroy(a->gameObject());
    world.Frame();
    EXPECT_EQ(CPanel::uiAnimation(), 0);
    ui->ShowPage("PageB", true);
    EXPECT_TRUE(Visible(b));
}

}  // namespace

#include "level/PageSwitcher.h"

namespace {

TEST_F(PagesTest, TheGamesPageSwitcherIsAnsweredByTheInterface) {
    world.Frame();
    Settle();
    Level::PageSwitcher& pages = Level::PageSwitcher::main();
    std::vector<std::string> names;
    auto connection = pages.onShowPage.Connect([&](const std::string& name) { names.push_back(name); });
    pages.ShowPage("PageB");
    // An animated switch, so both clips count at the same moment.
    EXPECT_EQ(pages.uiAnimation(), 2) << "A hides and B shows";
    EXPECT_EQ(pages.GetCurrentPage(), "PageB");
    EXPECT_EQ(names, std::vector<std::string>{"PageB"});
    EXPECT_TRUE(pages.PageHasTag("Paused", "Save"));
    EXPECT_FALSE(pages.PageHasTag("NoSuchPage", "SAVE"));
    // Lets both clips finish first, so the panel calls below start with nothing animating.
    Settle();
    pages.SetPanelVisible("C", true, true);
    EXPECT_TRUE(Visible(c));
    pages.HideAll(true);
    EXPECT_FALSE(Visible(b));
    EXPECT_FALSE(Visible(c));
    connection.Disconnect();
}

}  // namespace
