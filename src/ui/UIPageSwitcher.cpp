/*
 * Passes the game's page requests on to the current UIAssistant and reports page changes back by
 * name. The assistant is looked up anew on each call, so no pointer to it can go stale here.
 * Without one, commands do nothing, the current page is "" and tag questions answer false.
 */
#include "ui/UIPageSwitcher.h"

#include "ui/CPanel.h"
#include "ui/UIAssistant.h"

namespace Kestrov::UI {

UIPageSwitcher::UIPageSwitcher() {
    // Turns the interface's event, which carries a whole Page, into the game's event, which
    // carries its name.
    shown_ = UIAssistant::onShowPage().Connect([this](const Page& page) { onShowPage.Invoke(page.name); });
}

void UIPageSwitcher::ShowPage(const std::string& pageName, bool immediate) {
    if (auto* ui = UIAssistant::main()) ui->ShowPage(pageName, immediate);
}

void UIPageSwitcher::ShowPreviousPage() {
    if (auto* ui = UIAssistant::main()) ui->ShowPreviousPage();
}

std::string UIPageSwitcher::GetCurrentPage() const {
    const UIAssistant* ui = UIAssistant::main();
    const Page* page = ui ? ui->GetCurrentPage() : nullptr;
    return page ? page->name : "";
}

bool UIPageSwitcher::PageHasTag(const std::string& pageName, const std::string& tag) const {
    const UIAssistant* ui = UIAssistant::main();
    const Page* page = ui ? ui->FindPage(pageName) : nullptr;
    return page && page->HasTag(tag);
}

void UIPageSwitcher::SetPanelVisible(const std::string& panelName, bool visible, bool immediate) {
    if (auto* ui = UIAssistant::main()) ui->SetPanelVisible(panelName, visible, immediate);
}

void UIPageSwitcher::FreezPanel(const std::string& panelName, bool value) {
    if (auto* ui = UIAssistant::main()) ui->FreezPanel(panelName, value);
}

void UIPageSwitcher::HideAll(bool immediate) {
    if (auto* ui = UIAssistant::main()) ui->HideAll(immediate);
}

int UIPageSwitcher::uiAnimation() const { return CPanel::uiAnimation(); }

}  // namespace Kestrov::UI
