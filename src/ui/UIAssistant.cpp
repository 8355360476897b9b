/*
 * Switches the interface between pages and turns raw pointer input into button clicks, drags and
 * wheel scrolling. Start collects the panels and shows the default page; after that each page
 * change runs through ShowPage, which updates the history, sets the panels and then tells the
 * listeners. Update checks the screen size first and routes the pointer second. The events live in
 * the world's state and not in the component, so they can be reached without an instance.
 */
#include "ui/UIAssistant.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Screen.h"
#include "engine/Sprite.h"
#include "engine/World.h"
#include "ui/AudioAssistant.h"
#include "ui/Button.h"
#include "ui/CPanel.h"
#include "ui/DragTarget.h"
#include "ui/UIPageSwitcher.h"

namespace Kestrov::UI {

namespace {
struct UIEvents {
    Engine::Event<> onScreenResize;
    Engine::Event<const Page&> onShowPage;
    Engine::Event<const std::string&, const std::vector<std::string>&> onAnalyticsEvent;
};
UIEvents& Events() { return Engine::World::Current().State<UIEvents>(); }

// A press that moves farther than this (scene units) becomes a scroll instead of a click.
constexpr float kDragThreshold = 0.25f;
}  // namespace

Engine::Event<>& UIAssistant::onScreenResize() { return Events().onScreenResize; }
Engine::Event<const Page&>& UIAssistant::onShowPage() { return Events().onShowPage; }
Engine::Event<const std::string&, const std::vector<std::string>&>& UIAssistant::onAnalyticsEvent() {
    return Events().onAnalyticsEvent;
}

// History, press and drag state are left out, so a copy starts with no page shown and no press in
// progress.
UIAssistant::UIAssistant(const UIAssistant& other)
    : ComponentAssistant(other),
      UImodules(other.UImodules),
      screenSize(other.screenSize),
      panels(other.panels),
      pages(other.pages),
      camera(other.camera) {}

// The copied references still point at the source's objects; each is put through the clone map
// here. A new reference field has to be added both here and in the copy constructor.
void UIAssistant::RemapReferences(const Engine::CloneMap& map) {
    for (auto& m : UImodules) m = map.Map(m.get());
    for (auto& p : panels) p = map.Map(p.get());
    for (auto& page : pages) {
        for (auto& p : page.panels) p = map.Map(p.get());
        for (auto& p : page.ignoring_panels) p = map.Map(p.get());
    }
    camera = map.Map(camera.get());
}

void UIAssistant::Awake() {
    for (auto& page : pages) page.NormaliseTags();
    // From now on the game's page requests come here.
    Level::PageSwitcher::Install(std::make_unique<UIPageSwitcher>());
    // Taking the size now keeps the first Update from reporting a resize that did not happen.
    screenSize = Engine::Screen::current().size();
    // The screen keeps this callback, so it holds a weak reference and answers false once the
    // component is gone.
    Engine::WeakRef<UIAssistant> self(this);
    Engine::Screen::current().overInterface = [self](Engine::Vector2 pixels) {
        return self && self->ButtonAt(pixels) != nullptr;
    };
}

void UIAssistant::OnDestroy() {
    Events().onScreenResize.Clear();
    Events().onShowPage.Clear();
    // The switcher installed at waking answers through `main()`, which now reads null: requests do
    // nothing until another interface wakes.
    Engine::Screen::current().overInterface = nullptr;
}

void UIAssistant::CollectPanels() {
    // Clearing first lets the method be called again without listing panels twice.
    panels.clear();
    auto collect = [this](Engine::GameObject* root) {
        for (CPanel* panel : root->GetComponentsInChildren<CPanel>(true)) panels.emplace_back(panel);
    };
    collect(gameObject());
    for (auto& module : UImodules)
        if (module) collect(module.get());
}

void UIAssistant::Start() {
    // Has to come before ShowPage, which goes through `panels` only. If several pages are marked
    // default, the first one is shown.
    CollectPanels();
    for (auto& page : pages)
        if (page.default_page) {
            ShowPage(page, false);
            break;
        }
}

void UIAssistant::Update() {
    const Engine::Vector2 size = Engine::Screen::current().size();
    if (size != screenSize) {
        screenSize = size;
        Events().onScreenResize.Invoke();
    }
    RoutePointer();
}

// The first page of that name wins. The pointer leads into `pages` and is good until that list
// changes.
const Page* UIAssistant::FindPage(const std::string& name) const {
    for (auto& page : pages)
        if (page.name == name) return &page;
    return nullptr;
}

Page* UIAssistant::FindPage(const std::string& name) {
    for (auto& page : pages)
        if (page.name == name) return &page;
    return nullptr;
}

void UIAssistant::ShowPage(const std::string& page_name, bool immediate) {
    if (const Page* page = FindPage(page_name)) ShowPage(*page, immediate);
}

void UIAssistant::ShowPage(const Page& requested, bool immediate) {
    // A request made while panels animate is dropped, not queued; the caller has to ask again.
    if (CPanel::uiAnimation() > 0) return;
    if (pages.empty()) return;
    if (!history_.empty() && history_.back() == requested.name) return;
    // Copy: listeners may change the page list.
    const Page page = requested;
    history_.push_back(page.name);
    // Counts the requests that got through, so that ShowPreviousPage can tell a dropped one from
    // an accepted one.
    ++shownCount_;
    if (history_.size() > kMaxHistory) history_.erase(history_.begin());
    // Goes over a copy, so the loop stays valid if a SetVisible call leads to a change of
    // `panels`.
    for (auto& ref : std::vector<Engine::WeakRef<CPanel>>(panels)) {
        CPanel* panel = ref.get();
        if (!panel) continue;
        // Shows is tested first, so a frozen panel that belongs to the page is still shown.
        // Freezing and ignoring only keep a panel from being hidden.
        if (page.Shows(panel)) {
            panel->SetVisible(true, immediate);
        } else if (!page.Ignores(panel) && !panel->freez) {
            panel->SetVisible(false, immediate);
        }
    }
    Events().onShowPage.Invoke(page);
    Events().onAnalyticsEvent.Invoke("Show Page", {"Page Name:" + page.name});
    // "-" leaves the current music alone; other text goes to PlayMusic, an empty one included.
    if (page.soundtrack != "-")
        if (AudioAssistant* audio = AudioAssistant::main()) audio->PlayMusic(page.soundtrack);
    // A page that sets no scale keeps the one the last page left behind.
    if (page.setTimeScale) Engine::World::Current().clock().SetTimeScale(page.timeScale);
}

void UIAssistant::ShowPreviousPage() {
    if (history_.size() < 2) return;
    const std::string previous = history_[history_.size() - 2];
    const Page* page = FindPage(previous);
    if (!page) return;
    // The history's length can't reveal a dropped request: at 100 entries an accepted page adds
    // one and removes the oldest, leaving 100 again.
    const int shownBefore = shownCount_;
    ShowPage(*page, false);
    if (shownCount_ == shownBefore) return;  // Dropped (panels animating): the history stays.
    // [.., A, B] became [.., A, B, A]: going back forgets B and keeps one A as the current page.
    if (history_.size() >= 3) history_.erase(history_.end() - 3, history_.end() - 1);
}

// Before a page has been shown, the first default page stands in as the current one.
const Page* UIAssistant::GetCurrentPage() const {
    if (!history_.empty()) return FindPage(history_.back());
    for (auto& page : pages)
        if (page.default_page) return &page;
    return nullptr;
}

CPanel* UIAssistant::FindPanel(const std::string& panel_name) const {
    for (auto& ref : panels)
        if (ref && ref->gameObject()->name() == panel_name) return ref.get();
    return nullptr;
}

void UIAssistant::SetPanelVisible(const std::string& panel_name, bool visible, bool immediate) {
    if (CPanel* panel = FindPanel(panel_name)) panel->SetVisible(visible, immediate);
}

void UIAssistant::FreezPanel(const std::string& panel_name, bool value) {
    if (CPanel* panel = FindPanel(panel_name)) panel->freez = value;
}

void UIAssistant::HideAll(bool immediate) {
    for (auto& ref : std::vector<Engine::WeakRef<CPanel>>(panels))
        if (ref) ref->SetVisible(false, immediate);
}

Engine::Camera* UIAssistant::InterfaceCamera() const {
    return camera ? camera.get() : Engine::Camera::main();
}

// With neither an own nor a main camera, the pixel position is returned unchanged.
Engine::Vector2 UIAssistant::PointerWorld(Engine::Vector2 pixels) const {
    Engine::Camera* c = InterfaceCamera();
    return c ? c->ScreenToWorld(pixels, Engine::Screen::current().size()) : pixels;
}

std::vector<DragTarget*> UIAssistant::DragTargets() const {
    std::vector<DragTarget*> targets = gameObject()->GetComponentsInChildren<DragTarget>(false);
    std::erase_if(targets, [](DragTarget* t) { return !t->isActiveAndEnabled(); });
    return targets;
}

std::vector<Button*> UIAssistant::ActiveButtons() const {
    std::vector<Button*> buttons = gameObject()->GetComponentsInChildren<Button>(false);
    for (auto& module : UImodules)
        if (module) {
            auto more = module->GetComponentsInChildren<Button>(false);
            buttons.insert(buttons.end(), more.begin(), more.end());
        }
    // The search skips inactive objects; this also removes buttons that are themselves disabled on
    // an active object.
    std::erase_if(buttons, [](Button* b) { return !b->isActiveAndEnabled(); });
    return buttons;
}

Button* UIAssistant::ButtonAt(Engine::Vector2 pixels) const {
    const Engine::Vector2 world = PointerWorld(pixels);
    // Topmost: the highest drawing order of the button's sprite, later in the scene among equals.
    Button* best = nullptr;
    int bestOrder = 0;
    for (Button* button : ActiveButtons()) {
        if (!button->Contains(world)) continue;
        const auto* sprite = button->GetComponent<Engine::Sprite>();
        const int order = sprite ? sprite->order : 0;
        // Using >= lets the later button win a tie: orders 5, 7, 7 pick the third. The test for no
        // best yet lets a button with a negative order be chosen when it is the first hit.
        if (!best || order >= bestOrder) {
            best = button;
            bestOrder = order;
        }
    }
    return best;
}

// Handles press, hold and release in that order, so a press and release that arrive in the same
// frame still make a click.
void UIAssistant::RoutePointer() {
    Engine::World& world = Engine::World::Current();
    const Engine::Input& input = world.input();
    const Engine::Vector2 pixels = Engine::Screen::current().pointerPixels;
    const Engine::Vector2 here = PointerWorld(pixels);

    if (input.pointerDown()) {
        pressed_ = ButtonAt(pixels);
        if (pressed_) pressed_->SetPressed(true);
        dragging_ = nullptr;
        dragged_ = false;
        // pressWorld_ stays fixed to measure the distance from the press; lastWorld_ moves on each
        // frame to give the drag step.
        pressWorld_ = lastWorld_ = here;
        // A press on a scroll view (or the map) may become a drag.
        for (DragTarget* target : DragTargets())
            if (target->Contains(here)) dragging_ = target;
    }
    if (input.pointerHeld() && dragging_) {
        // A move of exactly 0.25 is still a click, 0.3 is a drag. Once begun, the drag goes on
        // even if the pointer returns to its start.
        if (!dragged_ && Engine::Vector2::Distance(here, pressWorld_) > kDragThreshold) {
            dragged_ = true;
            if (pressed_) pressed_->SetPressed(false);
            // Forgetting the button here is what stops the release at the end of a drag from
            // clicking it.
            pressed_ = nullptr;
            dragging_->BeginDrag();
        }
        if (dragged_) dragging_->DragBy(here - lastWorld_);
    }
    lastWorld_ = here;
    if (input.pointerUp()) {
        // The press and drag fields are cleared before Click runs, so an action that changes the
        // page finds no press in progress.
        Button* button = pressed_.get();
        pressed_ = nullptr;
        if (dragging_ && dragged_) dragging_->EndDrag();
        dragging_ = nullptr;
        if (button) {
            button->SetPressed(false);
            // The button may have been disabled since the press, or the pointer may have slid off
            // it; neither counts as a click.
            if (button->isActiveAndEnabled() && button->Contains(here)) button->Click();
        }
    }
    // Wheel steps the front end counted since the last frame scroll the view under the pointer.
    Engine::Screen& screen = Engine::Screen::current();
    if (screen.wheelSteps != 0) {
        for (DragTarget* target : DragTargets())
            if (target->Contains(here)) target->Wheel(screen.wheelSteps);
        // The steps are used up here, or the next frame would scroll by them again.
        screen.wheelSteps = 0;
    }
}

}  // namespace Kestrov::UI
