#pragma once
// The page switcher: the one component through which the game changes the screen, by naming a page
// or by showing or freezing one panel. Showing a page shows its panels, hides the others (except
// ignored and frozen ones), tells listeners, sends the "Show Page" analytics event, starts the page's
// music and sets the game clock's time scale when the page asks for it. It also routes the pointer
// to the interface's buttons and scroll views and answers the front end's "is the pointer over the
// interface" question.
//
// Contents: pages and history · panels · pointer routing · class-wide events

#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Life.h"
#include "engine/Math.h"
#include "kit/ComponentAssistant.h"
#include "ui/Page.h"

namespace Kestrov::Engine {
class Camera;
}

namespace Kestrov::UI {

class Button;
class CPanel;
class DragTarget;

class UIAssistant : public Kit::ComponentAssistant<UIAssistant> {
    KESTROV_COMPONENT(UIAssistant)
public:
    // History entries kept at most; the oldest goes first.
    static constexpr size_t kMaxHistory = 100;

    UIAssistant() = default;
    UIAssistant(const UIAssistant& other);

    std::vector<Engine::WeakRef<Engine::GameObject>> UImodules;
    Engine::Vector2 screenSize;
    std::vector<Engine::WeakRef<CPanel>> panels;
    std::vector<Page> pages;
    // The camera the interface is drawn with (pointer positions are turned into its space); null =
    // the main camera.
    Engine::WeakRef<Engine::Camera> camera;

    // Pages and history.
    void ShowPage(const std::string& page_name, bool immediate = false);
    void ShowPage(const Page& page, bool immediate);
    void ShowPreviousPage();
    const Page* GetCurrentPage() const;
    const Page* FindPage(const std::string& name) const;
    Page* FindPage(const std::string& name);
    const std::vector<std::string>& history() const { return history_; }

    // Panels.
    void SetPanelVisible(const std::string& panel_name, bool visible, bool immediate);
    void FreezPanel(const std::string& panel_name, bool value);
    void HideAll(bool immediate);
    CPanel* FindPanel(const std::string& panel_name) const;
    // Collects the panels under this object and under each UImodules folder (inactive ones too).
    void CollectPanels();

    // Pointer routing: the topmost active button under a screen point, if any.
    Button* ButtonAt(Engine::Vector2 pixels) const;

    // Class-wide events of the current world.
    static Engine::Event<>& onScreenResize();
    static Engine::Event<const Page&>& onShowPage();
    // Analytics events sent by the page system: name and keys ("Show Page", {"Page Name:Field"}).
    static Engine::Event<const std::string&, const std::vector<std::string>&>& onAnalyticsEvent();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void RemapReferences(const Engine::CloneMap& map) override;

private:
    Engine::Camera* InterfaceCamera() const;
    Engine::Vector2 PointerWorld(Engine::Vector2 pixels) const;
    void RoutePointer();
    std::vector<Button*> ActiveButtons() const;
    std::vector<DragTarget*> DragTargets() const;

    std::vector<std::string> history_;  // Page names, oldest first.
    Engine::WeakRef<Button> pressed_;
    Engine::WeakRef<DragTarget> dragging_;
    Engine::Vector2 pressWorld_;
    Engine::Vector2 lastWorld_;
    bool dragged_ = false;
    int shownCount_ = 0;
};

}  // namespace Kestrov::UI
