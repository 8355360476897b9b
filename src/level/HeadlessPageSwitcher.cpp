/*
 * Keeps page navigation and panel state in memory, and supplies the per-world switcher that
 * callers reach through main(). ShowPage and ShowPreviousPage both end in Show, which records the
 * page and then raises onShowPage. Both do nothing while the animation count is above zero.
 */
#include "level/HeadlessPageSwitcher.h"

#include <algorithm>
#include <cctype>

#include "engine/World.h"

namespace Kestrov::Level {

namespace {
std::string Upper(std::string text) {
    // The parameter is unsigned char because toupper is undefined for negative values, which a
    // plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

struct SwitcherSlot {
    std::unique_ptr<PageSwitcher> switcher;
};
}  // namespace

PageSwitcher& PageSwitcher::main() {
    auto& slot = Engine::World::Current().State<SwitcherSlot>();
    // Created on first use, unless Install has already filled this world's slot.
    if (!slot.switcher) slot.switcher = std::make_unique<HeadlessPageSwitcher>();
    return *slot.switcher;
}

void PageSwitcher::Install(std::unique_ptr<PageSwitcher> switcher) {
    Engine::World::Current().State<SwitcherSlot>().switcher = std::move(switcher);
}

void HeadlessPageSwitcher::ShowPage(const std::string& pageName, bool /*immediate*/) {
    if (animating_ > 0) return;
    if (!history_.empty() && history_.back() == pageName) return;
    Show(pageName);
}

void HeadlessPageSwitcher::Show(const std::string& pageName) {
    history_.push_back(pageName);
    // The 101st entry pushes out the oldest one; shown_ is not trimmed.
    if (history_.size() > kMaxHistory) history_.erase(history_.begin());
    shown_.push_back(pageName);
    // Raised last, so a listener that calls GetCurrentPage already gets the new page.
    onShowPage.Invoke(pageName);
}

void HeadlessPageSwitcher::ShowPreviousPage() {
    if (animating_ > 0 || history_.size() < 2) return;
    // Copied, because the pops destroy the stored string. History A, B, C takes B, shrinks to A,
    // and Show makes it A, B.
    const std::string previous = history_[history_.size() - 2];
    history_.pop_back();  // The page being left.
    history_.pop_back();  // Shown again just below, which appends it once more.
    Show(previous);
}

std::string HeadlessPageSwitcher::GetCurrentPage() const {
    return history_.empty() ? defaultPage_ : history_.back();
}

bool HeadlessPageSwitcher::PageHasTag(const std::string& pageName, const std::string& tag) const {
    auto found = tags_.find(pageName);
    return found != tags_.end() && found->second.contains(Upper(tag));
}

void HeadlessPageSwitcher::AddPageTag(const std::string& pageName, const std::string& tag) {
    // Stored trimmed and upper-cased, as pages keep their tags; the asked tag is only upper-cased.
    const size_t first = tag.find_first_not_of(" \t\r\n");
    // For " vip " first is 1 and last is 3, so "VIP" is stored; an all-blank tag is stored as an
    // empty string.
    const size_t last = tag.find_last_not_of(" \t\r\n");
    tags_[pageName].insert(first == std::string::npos ? std::string()
                                                      : Upper(tag.substr(first, last - first + 1)));
}

void HeadlessPageSwitcher::SetPanelVisible(const std::string& panelName, bool visible, bool /*immediate*/) {
    if (visible) {
        visiblePanels_.insert(panelName);
    } else {
        visiblePanels_.erase(panelName);
    }
}

void HeadlessPageSwitcher::FreezPanel(const std::string& panelName, bool value) {
    if (value) {
        frozenPanels_.insert(panelName);
    } else {
        frozenPanels_.erase(panelName);
    }
}

void HeadlessPageSwitcher::HideAll(bool /*immediate*/) { visiblePanels_.clear(); }

}  // namespace Kestrov::Level
