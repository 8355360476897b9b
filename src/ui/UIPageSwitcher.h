#pragma once
// The page switcher the game logic talks to (Level::PageSwitcher), answered by the world's
// UIAssistant. The interface installs it when its UIAssistant wakes; calls made while no UIAssistant
// exists do nothing (and read as "no page").

#include "engine/Event.h"
#include "level/PageSwitcher.h"

namespace Kestrov::UI {

class UIPageSwitcher : public Level::PageSwitcher {
public:
    UIPageSwitcher();

    void ShowPage(const std::string& pageName, bool immediate = false) override;
    void ShowPreviousPage() override;
    std::string GetCurrentPage() const override;
    bool PageHasTag(const std::string& pageName, const std::string& tag) const override;
    void SetPanelVisible(const std::string& panelName, bool visible, bool immediate) override;
    void FreezPanel(const std::string& panelName, bool value) override;
    void HideAll(bool immediate) override;
    int uiAnimation() const override;

private:
    Engine::ScopedConnection shown_;
};

}  // namespace Kestrov::UI
