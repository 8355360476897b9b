#pragma once
// The page switcher as the game logic sees it: every part changes the screen only by naming a page
// ("LaunchMenu", "LevelSelectedPopup", "Field" ...) or by showing, hiding or freezing one panel.
// One switcher is installed per World (`PageSwitcher::main()`); until the interface installs its own,
// the world holds a `HeadlessPageSwitcher` that records what was asked, so headless runs and tests
// can see which pages the game showed.

#include <memory>
#include <string>

#include "engine/Event.h"

namespace Kestrov::Level {

class PageSwitcher {
public:
    virtual ~PageSwitcher() = default;

    // Shows the page of that name; a name that matches no page does nothing. Without `immediate`
    // the panels animate. Dropped while any panel animates.
    virtual void ShowPage(const std::string& pageName, bool immediate = false) = 0;
    // Shows the second-to-last page of the history and forgets the last one (nothing when the
    // history holds fewer than two pages).
    virtual void ShowPreviousPage() = 0;
    // The name of the page shown last, or of the default page when nothing was shown yet ("" when
    // there is none).
    virtual std::string GetCurrentPage() const = 0;
    // Whether the page of that name carries `tag` (tags are compared upper-cased: "SAVE", "ADS").
    virtual bool PageHasTag(const std::string& pageName, const std::string& tag) const = 0;
    virtual void SetPanelVisible(const std::string& panelName, bool visible, bool immediate) = 0;
    // While a panel is frozen, page switches do not hide it.
    virtual void FreezPanel(const std::string& panelName, bool value) = 0;
    virtual void HideAll(bool immediate) = 0;
    // The number of panels playing a show or hide clip; requests made while it is above 0 are
    // ignored by the catalogue and the session flow.
    virtual int uiAnimation() const = 0;

    // Raised with the page's name after a page was shown.
    Engine::Event<const std::string&> onShowPage;

    // The switcher of the current world (a HeadlessPageSwitcher until another is installed).
    static PageSwitcher& main();
    // Replaces the current world's switcher.
    static void Install(std::unique_ptr<PageSwitcher> switcher);
};

}  // namespace Kestrov::Level
