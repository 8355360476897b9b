#pragma once
// A page switcher without a screen: it keeps the history of page names, the visible panels and the
// frozen ones, and lets a test pretend that panels are animating. Every page name is accepted (there
// is no page list to match against), so the history records exactly what the game asked for.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "level/PageSwitcher.h"

namespace Kestrov::Level {

class HeadlessPageSwitcher : public PageSwitcher {
public:
    // History entries kept at most, oldest dropped first.
    static constexpr size_t kMaxHistory = 100;

    void ShowPage(const std::string& pageName, bool immediate = false) override;
    void ShowPreviousPage() override;
    std::string GetCurrentPage() const override;
    bool PageHasTag(const std::string& pageName, const std::string& tag) const override;
    void SetPanelVisible(const std::string& panelName, bool visible, bool immediate) override;
    void FreezPanel(const std::string& panelName, bool value) override;
    void HideAll(bool immediate) override;
    int uiAnimation() const override { return animating_; }

    // Test controls and records.
    void SetAnimating(int panels) { animating_ = panels; }
    void SetDefaultPage(std::string pageName) { defaultPage_ = std::move(pageName); }
    // Tags are stored trimmed and upper-cased.
    void AddPageTag(const std::string& pageName, const std::string& tag);
    // Every page shown, in order, including repeats that the history collapses.
    const std::vector<std::string>& shown() const { return shown_; }
    const std::vector<std::string>& history() const { return history_; }
    bool IsPanelVisible(const std::string& panelName) const { return visiblePanels_.contains(panelName); }
    bool IsPanelFrozen(const std::string& panelName) const { return frozenPanels_.contains(panelName); }

private:
    void Show(const std::string& pageName);

    int animating_ = 0;
    std::string defaultPage_;
    std::vector<std::string> shown_;
    std::vector<std::string> history_;
    std::map<std::string, std::set<std::string>> tags_;
    std::set<std::string> visiblePanels_;
    std::set<std::string> frozenPanels_;
};

}  // namespace Kestrov::Level
