/*
 * Checks the page switcher that works without a display: which page requests it records, how tags
 * and panels behave, and how an instance is tied to a world. Tests reach it through the static
 * accessor, which answers for the current world, so a world has to exist before the first call.
 * Page requests go into a record of shown pages and a history, and listeners hear of the same
 * pages.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/World.h"
#include "level/HeadlessPageSwitcher.h"

using namespace Kestrov;

namespace {

TEST(HeadlessPageSwitcherTest, RecordsPagesAndDropsRequestsWhileAnimating) {
    Engine::World world{1};
    // The downcast holds only while a fresh world supplies the headless switcher by default. A
    // different default would make this cast undefined behaviour.
    auto& pages = static_cast<Level::HeadlessPageSwitcher&>(Level::PageSwitcher::main());
    std::vector<std::string> told;
    pages.onShowPage.Connect([&](const std::string& name) { told.push_back(name); });
    pages.ShowPage("LaunchMenu");
    pages.ShowPage("LaunchMenu");  // Already shown: nothing happens.
    pages.SetAnimating(1);
    // A request made during an animation is dropped, not queued: "Store" does not appear after the
    // animation ends, neither in the record nor among the names told to the listener.
    pages.ShowPage("Store");
    pages.SetAnimating(0);
    pages.ShowPage("LevelList");
    EXPECT_EQ(pages.shown(), (std::vector<std::string>{"LaunchMenu", "LevelList"}));
    EXPECT_EQ(told, pages.shown());
    EXPECT_EQ(pages.GetCurrentPage(), "LevelList");
    // Going back removes the newest history entry, so [LaunchMenu, LevelList] becomes
    // [LaunchMenu].
    pages.ShowPreviousPage();
    EXPECT_EQ(pages.GetCurrentPage(), "LaunchMenu");
    EXPECT_EQ(pages.history(), std::vector<std::string>{"LaunchMenu"});

    // The stored tag becomes "SAVE". Asking for " save" looks for " SAVE" with its space kept, so
    // it finds nothing.
    pages.AddPageTag("Field", " save");
    EXPECT_TRUE(pages.PageHasTag("Field", "SAVE")) << "a page's tags are trimmed and upper-cased";
    EXPECT_FALSE(pages.PageHasTag("Field", " save")) << "the asked tag is upper-cased only";
    pages.AddPageTag("Field", "ads");
    EXPECT_TRUE(pages.PageHasTag("Field", "Ads"));
    EXPECT_FALSE(pages.PageHasTag("Store", "ADS"));
    pages.SetPanelVisible("Question", true, false);
    pages.FreezPanel("Question", true);
    EXPECT_TRUE(pages.IsPanelVisible("Question"));
    EXPECT_TRUE(pages.IsPanelFrozen("Question"));
    // The panel is still frozen here, so this also shows that hiding everything this way does not
    // spare frozen panels.
    pages.HideAll(true);
    EXPECT_FALSE(pages.IsPanelVisible("Question"));
}

TEST(HeadlessPageSwitcherTest, EachWorldHasItsOwnAndAnotherCanBeInstalled) {
    Engine::World world{1};
    Level::PageSwitcher::main().ShowPage("Store");
    auto replacement = std::make_unique<Level::HeadlessPageSwitcher>();
    // The raw pointer is taken before the move, since the unique_ptr is empty once Install has
    // received it.
    auto* installed = replacement.get();
    Level::PageSwitcher::Install(std::move(replacement));
    EXPECT_EQ(&Level::PageSwitcher::main(), installed);
    EXPECT_EQ(Level::PageSwitcher::main().GetCurrentPage(), "");
    installed->SetDefaultPage("LaunchMenu");
    EXPECT_EQ(Level::PageSwitcher::main().GetCurrentPage(), "LaunchMenu");
    {
        Engine::World other{2};
        // Within this block the second world is the current one, so the accessor must not return
        // the instance installed for the first.
        Engine::WorldScope scope(other);
        EXPECT_NE(&Level::PageSwitcher::main(), installed);
    }
}

}  // namespace
