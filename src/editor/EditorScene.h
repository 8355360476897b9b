#pragma once
// The editor's window contents in the current World: the field of the document drawn by the
// game's own field view (the field is built from the design as a level starts, and built again
// after every change), the palette, attribute bar, goals, the checker's problems (a ring on each
// cell they are about, and a list), the simulator's figures with a progress bar, and the command
// buttons. Each frame it reads the pointer and the keys and applies them to the model.
//
// Keys: z undo, y redo, s save, r simulate, x stop the simulation, p play, a play with the
// automatic player, e erase, h holes, v walls on left edges, b walls on bottom edges, [ and ] (or
// the wheel over the palette) scroll the palette's list by one row, i the property panel (the level's
// attributes, a goal's and a cell's parameters) in place of the right column; while the panel is open
// it takes the keys first. The extras tab holds the tutorial's actions (DialoguePanel); while one of its
// texts is typed, every key is the text's.

#include <memory>
#include <string>
#include <vector>

#include "app/SimScene.h"
#include "editor/DialogueEditor.h"
#include "editor/DialoguePanel.h"
#include "editor/EditorLayout.h"
#include "editor/EditorModel.h"
#include "editor/EditorPlayLauncher.h"
#include "editor/EditorSimulation.h"
#include "editor/PropertyPanel.h"
#include "engine/Result.h"

namespace Kestrov::Engine {
class Camera;
class GameObject;
class World;
}  // namespace Kestrov::Engine

namespace Kestrov::Editor {

class EditorScene {
public:
    EditorScene(Engine::World& world, std::unique_ptr<App::PrototypeCatalogue> catalogue,
                LevelDocument document);
    ~EditorScene();

    Engine::Result<void> Build();
    // Reads this frame's input and brings the pictures up to date (before the world's frame).
    void Update();
    // What `report NAME` reads: problems, problem-cells, view (the cells' codes, top row first, rows
    // split by "/"), sim, sim-state (idle, running or done), saved, modified, play, tab, tool, status,
    // palette (the first row shown, the rows shown and the tab's count), dialogue (the selected
    // action, the class to add, the panel's status), dialogue-script (its lines joined by " "),
    // dialogue-actions (each action's class and details, joined by " | ").
    std::string Report(const std::string& name) const;

    EditorModel& model() { return *model_; }
    EditorSimulation& simulation() { return simulation_; }
    EditorPlayLauncher& launcher() { return launcher_; }
    const EditorLayout& layout() const { return layout_; }
    // Where the dialogue panel is drawn under the extras tab.
    EditorRect DialogueArea() const;
    // The first row of the palette's list shown; Entry(i) shows entry first + i.
    size_t PaletteFirst() const { return scroll_[tab_]; }
    PropertyPanel& properties() { return properties_; }

private:
    void Click(float px, float py);
    void Key(char key);
    void RebuildField();
    void RebuildInterface();
    void PlaceFieldCamera();
    std::vector<std::string> Entries() const;
    Engine::GameObject* Box(const EditorRect& rect, uint32_t color, int order, const char* image = "Panel");
    Engine::GameObject* Text(float x, float y, const std::string& text, float size, uint32_t color, int order,
                             bool centred = false, bool bold = false);
    void Button(const EditorRect& rect, const std::string& label, bool on, int order = 20);
    void SaveNow();
    void Simulate();
    void Play(bool automatic);
    void ScrollPalette(int rows);
    bool InDialogueTab() const;

    Engine::World& world_;
    std::unique_ptr<App::PrototypeCatalogue> catalogue_;
    std::unique_ptr<EditorModel> model_;
    App::SimScene scene_;
    EditorSimulation simulation_;
    EditorPlayLauncher launcher_;
    EditorLayout layout_;
    size_t tab_ = 0;
    std::string status_;
    Engine::GameObject* fieldCameraObject_ = nullptr;
    Engine::Camera* fieldCamera_ = nullptr;
    Engine::GameObject* interface_ = nullptr;  // The interface camera's root.
    Engine::GameObject* widgets_ = nullptr;    // Rebuilt when something shown changes.
    int fieldRevision_ = -1;
    std::string shownKey_;  // What the widgets show, to know when to rebuild.
    bool lastHeld_ = false;
    Kit::int2 lastCell_{-1000, -1000};
    bool simPending_ = false;     // Started, its figures not collected yet.
    std::vector<size_t> scroll_;  // Per tab: the palette's first row shown.
    std::unique_ptr<DialogueEditor> dialogue_;
    std::unique_ptr<DialoguePanel> panel_;
    PropertyPanel properties_{*model_, layout_};
};

}  // namespace Kestrov::Editor
