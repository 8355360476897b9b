/*
 * Shows a level document in a window and turns pointer, wheel and keys into changes of the
 * EditorModel. Build() has to run before Update(), because it makes the cameras and the interface
 * root that the later steps use. Update() handles input first, then collects a finished
 * simulation, and last brings the picture up to date. The field is made again when the model's
 * revision differs from the one shown, the widgets when a text key of their whole state differs.
 * Click() and RebuildInterface() take their rectangles from the same layout, so what is drawn and
 * what is hit agree. Report() gives the state as text.
 */
#include "editor/EditorScene.h"

#include <algorithm>
#include <cstdio>

#include "app/CheckDialogue.h"
#include "app/PlayFieldView.h"
#include "dialogue/CharacterPose.h"
#include "dialogue/RegisterDialogueContents.h"
#include "editor/DesignView.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "engine/World.h"
#include "field/FieldAssistant.h"
#include "field/ISlotContent.h"
#include "kit/Content.h"
#include "session/SessionInfo.h"

namespace Kestrov::Editor {

namespace {
using Kind = App::PrototypeCatalogue::Kind;

// The interface's colours.
constexpr uint32_t kBar = 0x2B2340;
constexpr uint32_t kPanel = 0x241D36;
constexpr uint32_t kButton = 0x4A3F6B;
constexpr uint32_t kButtonOn = 0x43A047;
constexpr uint32_t kText = 0xF3EEFF;
constexpr uint32_t kDim = 0xB8AED6;
constexpr uint32_t kError = 0xE53935;
constexpr uint32_t kWarning = 0xFFB300;
constexpr uint32_t kPicked = 0x4DD0E1;  // The rings of the selected dialogue action's cells.
// Drawing orders of the interface (its camera draws over the field's).
constexpr int kBackOrder = 0;
// Above the palette's boxes, images and labels (20 to 22) and below the property panel (40 and
// up). Walls are drawn one lower, at 29, so a ring stays visible over them.
constexpr int kRingOrder = 30;
// How far a problem's ring reaches beyond its cell, pixels.
constexpr float kRingOut = 7;
// Walls: their colour and thickness, pixels.
constexpr uint32_t kWall = 0xFFD54F;
constexpr float kWallThickness = 6;
// The random source's seed for the chips of the field on screen.
constexpr uint64_t kFieldSeed = 12345;

// Gives null outside 0 to 5. The colour -1 (any) ends there, and callers then show the "ChipAny"
// image.
const char* ColorWord(int color) {
    static const char* words[] = {"Red", "Green", "Blue", "Yellow", "Purple", "Orange"};
    return color >= 0 && color < 6 ? words[color] : nullptr;
}

// Counts bytes, with the three dots included in `most`: a text of 35 with a limit of 30 keeps 27
// and adds the dots. `most` must be at least 3, since the subtraction is unsigned.
std::string Clip(const std::string& text, size_t most) {
    return text.size() <= most ? text : text.substr(0, most - 3) + "...";
}

std::string StatisticsReport(const App::SimLevelStatistics& s) {
    char text[256];
    std::snprintf(text, sizeof text, "wins %d of %d stars %d,%d,%d,%d best5 %d best15 %d low %.4f high %.4f",
                  s.wins, s.runs, s.stars[0], s.stars[1], s.stars[2], s.stars[3], s.best5MovesLeft,
                  s.best15MovesLeft, s.winLow, s.winHigh);
    return text;
}
}  // namespace

// The model keeps a reference to *catalogue_, and the dialogue editor and its panel are made from
// *model_. Members are initialised in the order the class declares them, whatever the order here,
// so catalogue_, model_, dialogue_ and panel_ must stay declared in that order. scroll_ has one
// position for each tab.
EditorScene::EditorScene(Engine::World& world, std::unique_ptr<App::PrototypeCatalogue> catalogue,
                         LevelDocument document)
    : world_(world),
      catalogue_(std::move(catalogue)),
      model_(std::make_unique<EditorModel>(std::move(document), *catalogue_)),
      layout_(Engine::Screen::current().width, Engine::Screen::current().height),
      scroll_(EditorLayout::Tabs().size(), 0),
      dialogue_(std::make_unique<DialogueEditor>(*model_)),
      panel_(std::make_unique<DialoguePanel>(*model_, *dialogue_)) {}

EditorScene::~EditorScene() = default;

Engine::Result<void> EditorScene::Build() {
    if (auto built = scene_.Build(*catalogue_); !built) return built;
    // Lets the checker ask the registered prototypes instead of the catalogue. Setting the
    // function does not touch the problems already computed, hence the Recheck() right after it.
    model_->isBuilt = [](std::string_view name) { return Kit::Content::GetPrototype(name) != nullptr; };
    model_->Recheck();

    // What the dialogue panel's lists offer: the English phrases, the characters and their poses,
    // the chips a bomb may drop.
    DialogueEditor::Offers& offers = dialogue_->offers;
    // Without phrases, or without the character prototype below, the lists they would fill simply
    // get nothing added; the build still succeeds.
    if (const auto* phrases = App::CheckDialogue::EnglishPhrases()) offers.phrases = *phrases;
    if (Engine::GameObject* character = Kit::Content::GetPrototype(Dialogues::kCharacterPrototype)) {
        offers.characters.push_back(Dialogues::kCharacterPrototype);
        for (auto* pose : character->GetComponentsInChildren<Dialogues::CharacterPose>(true))
            offers.poses.push_back(pose->gameObject()->name());
    }
    for (const auto& entry : catalogue_->entries())
        if (entry.kind == Kind::Chip) offers.chips.push_back(entry.name);

    fieldCameraObject_ = Engine::GameObject::Create("EditorFieldCamera");
    fieldCamera_ = fieldCameraObject_->AddComponent<Engine::Camera>();
    fieldCamera_->depth = 0;
    fieldCamera_->background = Engine::Color::FromHex(0x1B1430);
    Engine::GameObject::Create("EditorFieldView")->AddComponent<App::PlayFieldView>();

    interface_ = Engine::GameObject::Create("EditorInterface");
    Engine::GameObject* eye = Engine::GameObject::Create("EditorInterfaceCamera", interface_);
    auto* camera = eye->AddComponent<Engine::Camera>();
    camera->target = interface_;
    camera->depth = 10;
    // This camera draws after the field's (depth 10 against 0). Clearing nothing keeps the field's
    // picture under the widgets.
    camera->clear = Engine::Camera::Clear::Nothing;
    // Half the window's height makes one unit one pixel: a layout 800 high gets a size of 400.
    // With the eye at half the width and minus half the height, pixel (x, y) lies at (x, -y),
    // which is why Box() and Text() negate y.
    camera->orthographicSize = layout_.height() / 2;
    eye->localPosition = {layout_.width() / 2, -layout_.height() / 2, 0};
    return {};
}

std::vector<std::string> EditorScene::Entries() const { return EditorLayout::Entries(*catalogue_, tab_); }

// The order matters: input may change the model, and the field and widgets are compared with the
// model afterwards, so a change shows in the same call. lastHeld_ is set after the stroke test and
// so tells there about the call before.
void EditorScene::Update() {
    Engine::Input& input = world_.input();
    const Engine::Vector2 pointer = Engine::Screen::current().pointerPixels;
    if (input.pointerDown()) {
        // A press anywhere outside the dialogue panel makes that panel step back before the press
        // itself is handled.
        if (!InDialogueTab() || !DialogueArea().Contains(pointer.x, pointer.y)) panel_->Back();
        // The property panel lies over the right column, so it gets the press first; Click() sees
        // what the panel did not take.
        if (!properties_.Click(pointer.x, pointer.y)) Click(pointer.x, pointer.y);
    } else if (input.pointerHeld() && lastHeld_ && !properties_.TakesField() &&
               !(InDialogueTab() && panel_->picking()) &&
               (model_->tool == EditorModel::Tool::Paint || model_->tool == EditorModel::Tool::Erase)) {
        // A stroke paints every cell it passes.
        Kit::int2 cell;
        if (layout_.CellAt(model_->design().area().size, pointer.x, pointer.y, cell) &&
            !(cell == lastCell_)) {
            // Remembered before the next movement, so a pointer resting on a cell applies the tool
            // once. Otherwise a held blocker would gain a layer on each update. Only the latest
            // cell is kept: a stroke that leaves a cell and returns to it applies the tool there
            // again.
            lastCell_ = cell;
            model_->Apply(cell);
        }
    }
    lastHeld_ = input.pointerHeld();
    // The wheel over the palette, or over the open property panel, scrolls its list (up is positive).
    if (float& wheel = Engine::Screen::current().wheelSteps; wheel != 0) {
        // Wheel up is positive while list rows count downwards, hence the minus: two steps up call
        // ScrollPalette(-2). The cast cuts to whole steps.
        if (pointer.x < EditorLayout::kPalette)
            ScrollPalette(-static_cast<int>(wheel));
        else if (properties_.open() && layout_.Right().Contains(pointer.x, pointer.y))
            properties_.Scroll(-static_cast<int>(wheel));
        // `wheel` is a reference into the screen's state, so this uses the steps up for later
        // readers as well.
        wheel = 0;
    }
    if (input.backPressed()) {
        properties_.Back();
        panel_->Back();
    }
    // A key goes to the dialogue panel, then to the property panel, and becomes a shortcut only
    // when neither takes it. Asked in another order, typing an "s" into a panel's text would save
    // the level.
    for (char key : input.keysPressed())
        if (!panel_->Key(key) && !properties_.Key(key)) Key(key);
    // simPending_ stays set from the start of a simulation until its figures are collected here,
    // so Report() does not call it done in between.
    if (simPending_ && !simulation_.running()) {
        simPending_ = false;
        simulation_.Collect();
        status_ = simulation_.stopped() ? "simulation stopped" : "simulation done";
    }
    if (fieldRevision_ != model_->revision()) RebuildField();
    PlaceFieldCamera();
    RebuildInterface();
}

// Tests the regions in a fixed order and returns at the first hit: tabs, tools, colours, palette
// entries, dialogue panel, attributes, goals, commands, and the field last. Changes go through the
// model, which keeps the undo history.
void EditorScene::Click(float px, float py) {
    // A cell no field has, so a press that does not land on a cell leaves nothing for a following
    // stroke to skip.
    lastCell_ = Kit::int2{-1000, -1000};
    for (size_t i = 0; i < EditorLayout::Tabs().size(); ++i)
        if (layout_.Tab(i).Contains(px, py)) {
            tab_ = i;
            return;
        }
    for (size_t i = 0; i < EditorLayout::Tools().size(); ++i)
        if (layout_.Tool(i).Contains(px, py)) {
            // Indexed by the button's number, so the order must follow EditorLayout::Tools() and
            // the same table in RebuildInterface(), which lights the button of the current tool.
            static const EditorModel::Tool tools[] = {EditorModel::Tool::Erase, EditorModel::Tool::Hole,
                                                      EditorModel::Tool::WallLeft,
                                                      EditorModel::Tool::WallBottom};
            model_->tool = tools[i];
            return;
        }
    // Seven buttons for six colours and "any": button 0 sets -1, button 1 sets 0 (Red) and button
    // 6 sets 5 (Orange).
    for (size_t i = 0; i < 7; ++i)
        if (layout_.Color(i).Contains(px, py)) {
            model_->chipColor = static_cast<int>(i) - 1;
            return;
        }
    const std::vector<std::string> entries = Entries();
    // `i` counts the rows on screen and PaletteFirst() the entries scrolled away above them: with
    // 5 scrolled away, row 2 is entry 7. Adding on the left side avoids an unsigned subtraction
    // that could wrap when the list is short.
    for (size_t i = 0; i + PaletteFirst() < entries.size() && i < layout_.EntriesShown(); ++i)
        if (layout_.Entry(i).Contains(px, py)) {
            const std::string& tab = EditorLayout::Tabs()[tab_];
            const std::string& entry = entries[i + PaletteFirst()];
            // Goals, rules, bonuses and extras change the level at once. An entry of another tab
            // only becomes the prototype to paint, and the tool switches to Paint so that the next
            // press on the field uses it.
            if (tab == "goals") {
                model_->AddGoal(entry);
            } else if (tab == "rules") {
                model_->SetRule(entry);
            } else if (tab == "bonuses") {
                model_->SetBonus(entry);
            } else if (tab == "extras") {
                model_->ToggleExtension(entry);
            } else {
                model_->tool = EditorModel::Tool::Paint;
                model_->prototype = entry;
            }
            return;
        }
    if (InDialogueTab() && panel_->Click(DialogueArea(), px, py)) return;
    for (size_t i = 0; i < EditorLayout::Attributes().size(); ++i) {
        const bool minus = layout_.AttributeMinus(i).Contains(px, py);
        const bool plus = layout_.AttributePlus(i).Contains(px, py);
        if (!minus && !plus) continue;
        const Level::LevelDesign& design = model_->design();
        // The first four attributes (width, height, moves, colours) change by 1, the three star
        // scores by 10. A minus on the second star at 500 therefore asks for 490. The setters take
        // the new value, not the difference.
        const int step = (plus ? 1 : -1) * (i >= 4 ? 10 : 1);
        switch (i) {
            case 0:
                model_->SetSize(design.width() + step, design.height());
                break;
            case 1:
                model_->SetSize(design.width(), design.height() + step);
                break;
            case 2:
                model_->SetMoves(design.movesCount + step);
                break;
            case 3:
                model_->SetColors(design.colorCount + step);
                break;
            case 4:
                model_->SetStar(1, design.firstStarScore + step);
                break;
            case 5:
                model_->SetStar(2, design.secondStarScore + step);
                break;
            default:
                model_->SetStar(3, design.thirdStarScore + step);
                break;
        }
        return;
    }
    // A goal without a "count" parameter is treated as 0, so its plus asks for 1. Each hit returns
    // immediately: removing a goal changes the list this loop walks and may leave `count` pointing
    // at nothing.
    for (size_t i = 0; i < model_->design().goals.size(); ++i) {
        const Level::LevelParameter* count = model_->design().goals[i].FindParameter("count");
        const int value = count ? count->Int() : 0;
        if (layout_.GoalMinus(i).Contains(px, py)) return void(model_->SetGoalCount(i, value - 1));
        if (layout_.GoalPlus(i).Contains(px, py)) return void(model_->SetGoalCount(i, value + 1));
        if (layout_.GoalRemove(i).Contains(px, py)) return void(model_->RemoveGoal(i));
    }
    // A command button runs its shortcut through Key(), so both share one implementation. It goes
    // straight there, without offering the key to the panels as Update() does.
    for (size_t i = 0; i < EditorLayout::Commands().size(); ++i)
        if (layout_.CommandButton(i).Contains(px, py)) return Key(EditorLayout::Commands()[i].key);
    Kit::int2 cell;
    if (layout_.CellAt(model_->design().area().size, px, py, cell)) {
        // While the dialogue tab is open its panel may want the cell for the selected action; only
        // a cell it does not take is given to the tool.
        if (InDialogueTab() && panel_->FieldClick(cell)) return;
        lastCell_ = cell;
        model_->Apply(cell);
    }
}

// Compared by name, as in Click() and RebuildInterface(), so a tab renamed in EditorLayout::Tabs()
// must be renamed in these tests too.
bool EditorScene::InDialogueTab() const { return EditorLayout::Tabs()[tab_] == "extras"; }

EditorRect EditorScene::DialogueArea() const { return DialoguePanel::Area(layout_, Entries().size()); }

// Moves the current tab's own position and keeps the last page full. With 20 entries and 12 rows
// the furthest first entry is 8, so 3 rows down from 7 gives 10 and is held at 8. A list that fits
// has a furthest position of 0.
void EditorScene::ScrollPalette(int rows) {
    const size_t count = Entries().size(), shown = layout_.EntriesShown();
    const size_t most = count > shown ? count - shown : 0;
    // Signed on purpose: one row up from 0 has to give -1, which the clamp turns into 0, where an
    // unsigned value would wrap to a huge one.
    const long next = static_cast<long>(scroll_[tab_]) + rows;
    scroll_[tab_] = static_cast<size_t>(std::clamp<long>(next, 0, static_cast<long>(most)));
}

// The shortcuts, reached from the keyboard and from the command buttons. A character without a
// case does nothing.
void EditorScene::Key(char key) {
    switch (key) {
        case 'z':
            status_ = model_->Undo() ? "undone" : "nothing to undo";
            break;
        case 'y':
            status_ = model_->Redo() ? "redone" : "nothing to redo";
            break;
        case 's':
            SaveNow();
            break;
        case 'r':
            Simulate();
            break;
        case 'x':
            // Sets no status here: Update() writes "simulation stopped" once the run has really
            // ended.
            simulation_.Stop();
            break;
        case 'p':
            Play(false);
            break;
        case 'a':
            Play(true);
            break;
        case 'e':
            model_->tool = EditorModel::Tool::Erase;
            break;
        case 'h':
            model_->tool = EditorModel::Tool::Hole;
            break;
        case 'v':
            model_->tool = EditorModel::Tool::WallLeft;
            break;
        case 'b':
            model_->tool = EditorModel::Tool::WallBottom;
            break;
        case '[':
            ScrollPalette(-1);
            break;
        case ']':
            ScrollPalette(1);
            break;
        case 'i':
            properties_.Toggle();
            break;
        default:
            break;
    }
}

void EditorScene::SaveNow() {
    LevelDocument& document = model_->document();
    if (document.file.empty()) {
        // A new document goes to the working directory, never over an existing file.
        std::filesystem::path file = "new-level.xml";
        // Tries new-level.xml, then new-level-2.xml, new-level-3.xml and so on until a name is
        // free. The name is kept in the document, so later saves go to the same file.
        for (int n = 2; std::filesystem::exists(file); ++n) file = "new-level-" + std::to_string(n) + ".xml";
        document.file = file;
    }
    auto saved = model_->Save();
    status_ = saved ? "saved " + document.file.string() : "not saved: " + saved.error();
    std::fprintf(stderr, "kestrov edit: %s\n", status_.c_str());
}

// Works on the document's present text, so the level need not be saved first. A refused start
// leaves simPending_ alone, because the earlier run still needs its figures collected.
void EditorScene::Simulate() {
    const LevelDocument& document = model_->document();
    if (simulation_.Start(document.Text(), document.file.empty() ? "(new level)" : document.file.string())) {
        simPending_ = true;
        status_ = "simulating " + std::to_string(simulation_.runs) + " runs with each player";
    } else {
        status_ = "the simulation is running (x stops it)";
    }
}

// Returns as soon as the program has been spawned or has failed to start. How the play goes on is
// found out later through Report("play"). The level's text is handed over directly, so an unsaved
// document can be played.
void EditorScene::Play(bool automatic) {
    auto started = launcher_.Start(model_->document().Text(), automatic);
    status_ = started
                  ? std::string(automatic ? "the automatic player plays it" : "playing it in kestrov play")
                  : "cannot play: " + started.error();
    std::fprintf(stderr, "kestrov edit: %s\n", status_.c_str());
}

void EditorScene::RebuildField() {
    // Noted before the test for a field below, so without a field Update() does not come back here
    // until the next change.
    fieldRevision_ = model_->revision();
    Field::FieldAssistant* field = scene_.field;
    if (!field) return;
    field->RemoveField();
    // The colours as placed (a session would shuffle them), and the same random chips after every
    // change, so only what was changed changes on screen.
    Level::LevelDesign shown = model_->design().Clone();
    // Set on the clone only; the document keeps its own setting and is not marked as changed by
    // being shown.
    shown.randomizeColors = false;
    world_.random().Seed(kFieldSeed);
    auto session = std::make_shared<Session::SessionInfo>(shown);
    // CreateField() is given no level, so the session made from the clone is set as the current
    // one before the routine starts.
    Session::SessionInfo::SetCurrent(session);
    field->StartRoutine(field->CreateField());
}

// Fits the field's camera to the cells of the layout, so that a chip appears inside the rectangle
// that CellAt() tests. It runs on each update and thereby follows a change of the field's size.
void EditorScene::PlaceFieldCamera() {
    if (!fieldCamera_) return;
    const Kit::int2 size = model_->design().area().size;
    const float pixels = layout_.CellPixels(size);
    const float offset = Field::FieldAssistant::CellPosition(Kit::int2{1, 0}).x -
                         Field::FieldAssistant::CellPosition(Kit::int2{0, 0}).x;
    // Neither value may be zero or less: the first is divided by next, and the second would give a
    // view without height.
    if (pixels <= 0 || offset <= 0) return;
    // Two neighbouring cells 1.2 units apart and 60 pixels apart give 0.02 units a pixel. A window
    // 800 pixels high then shows 16 units, and orthographicSize, being half the height, is 8.
    const float unitsPerPixel = offset / pixels;
    fieldCamera_->orthographicSize = layout_.height() * unitsPerPixel / 2;
    const EditorRect origin = layout_.Cell(size, Kit::int2{0, 0});
    const Engine::Vector3 centre = Field::FieldAssistant::CellPosition(Kit::int2{0, 0});
    // Starts at cell (0, 0) and adds its distance from the window's middle. At 0.02 units a pixel,
    // a cell centre at x 400 in a window 1200 wide puts the camera 4 units to its right. Pixels
    // grow downwards and units upwards, so y is subtracted: a cell 200 pixels below the middle
    // puts the camera 4 units above it.
    fieldCameraObject_->localPosition = {centre.x + (layout_.width() / 2 - origin.cx()) * unitsPerPixel,
                                         centre.y - (layout_.height() / 2 - origin.cy()) * unitsPerPixel, 0};
}

// Takes a rectangle by its top left corner in pixels and places the sprite by its centre. The
// parent is widgets_, so that must exist before the first call.
Engine::GameObject* EditorScene::Box(const EditorRect& rect, uint32_t color, int order, const char* image) {
    Engine::GameObject* object = Engine::GameObject::Create("Box", widgets_);
    object->localPosition = {rect.cx(), -rect.cy(), 0};
    auto* sprite = object->AddComponent<Engine::Sprite>();
    sprite->image = image;
    sprite->size = {rect.w, rect.h};
    sprite->tint = Engine::Color::FromHex(color);
    sprite->order = order;
    return object;
}

// `x` is the text's left edge, or its middle when `centred` is set; callers pass a row's middle as
// `y`. Like Box() it hangs the object under widgets_.
Engine::GameObject* EditorScene::Text(float x, float y, const std::string& text, float size, uint32_t color,
                                      int order, bool centred, bool bold) {
    Engine::GameObject* object = Engine::GameObject::Create("Text", widgets_);
    object->localPosition = {x, -y, 0};
    auto* label = object->AddComponent<Engine::TextLabel>();
    label->text = text;
    label->fontSize = size;
    label->color = Engine::Color::FromHex(color);
    label->order = order;
    label->alignment = centred ? Engine::TextLabel::Alignment::Center : Engine::TextLabel::Alignment::Left;
    label->weight = bold ? Engine::TextLabel::Weight::Bold : Engine::TextLabel::Weight::Regular;
    return object;
}

void EditorScene::Button(const EditorRect& rect, const std::string& label, bool on, int order) {
    Box(rect, on ? kButtonOn : kButton, order, "Button");
    // Placed from the left edge with an estimate of its width: a centred text near the window's
    // edge would be shrunk to keep it inside.
    const float size = std::min(14.0f, rect.h * 0.6f);
    // Takes 0.55 of the font size for each byte: ten letters at size 14 come to 77 pixels and
    // start 11.5 pixels inside a button 100 wide. A label wider than its button starts 2 pixels
    // from the left edge.
    const float width = static_cast<float>(label.size()) * size * 0.55f;
    Text(rect.x + std::max(2.0f, (rect.w - width) / 2), rect.cy(), label, size, kText, order + 1);
}

void EditorScene::RebuildInterface() {
    const Level::LevelDesign& design = model_->design();
    char progress[32];
    // Two decimals are enough for the bar and keep the key below steady: during a run the widgets
    // are made again about once for each percent, not on each small advance.
    std::snprintf(progress, sizeof progress, "%.2f", simulation_.progress());
    // Everything the widgets show; they are made again only when it changes.
    const std::string key = std::to_string(model_->revision()) + "|" + std::to_string(tab_) + "|" +
                            std::to_string(static_cast<int>(model_->tool)) + "|" + model_->prototype + "|" +
                            std::to_string(model_->chipColor) + "|" + status_ + "|" +
                            (simulation_.running() ? progress : "") + "|" +
                            (simulation_.current() ? "c" : "") + (simulation_.previous() ? "p" : "") + "|" +
                            (model_->document().Modified() ? "m" : "") + "|" + std::to_string(PaletteFirst()) +
                            "|" + panel_->Key() + "|" + properties_.StateKey();
    // Whatever is drawn below must have a part in the key, or its change would not reach the
    // screen until something else changes. The test of widgets_ makes the first call build them in
    // any case.
    if (key == shownKey_ && widgets_) return;
    shownKey_ = key;
    // All boxes and texts hang under this one object, so replacing it replaces the whole picture
    // and nothing has to be updated piece by piece.
    if (widgets_) Engine::GameObject::Destroy(widgets_);
    widgets_ = Engine::GameObject::Create("EditorWidgets", interface_);

    const float w = layout_.width(), h = layout_.height();
    Box({0, 0, w, EditorLayout::kTopBar}, kBar, kBackOrder);
    Box({0, EditorLayout::kTopBar, EditorLayout::kPalette,
         h - EditorLayout::kTopBar - EditorLayout::kBottomBar},
        kPanel, kBackOrder);
    Box(layout_.Right(), kPanel, kBackOrder);
    Box({0, h - EditorLayout::kBottomBar, w, EditorLayout::kBottomBar}, kBar, kBackOrder);

    // Attributes.
    const int values[] = {design.width(),       design.height(),       design.movesCount,
                          design.colorCount,    design.firstStarScore, design.secondStarScore,
                          design.thirdStarScore};
    // `values` is indexed along with EditorLayout::Attributes(), and the switch in Click() uses
    // the same numbers. An attribute added or moved has to be changed in all three.
    for (size_t i = 0; i < EditorLayout::Attributes().size(); ++i) {
        const EditorRect label = layout_.AttributeLabel(i);
        Text(label.x, label.cy(), EditorLayout::Attributes()[i] + " " + std::to_string(values[i]), 14, kText,
             10);
        Button(layout_.AttributeMinus(i), "-", false);
        Button(layout_.AttributePlus(i), "+", false);
    }

    // Palette: tabs, tools, colours, the kind's prototypes.
    for (size_t i = 0; i < EditorLayout::Tabs().size(); ++i)
        Button(layout_.Tab(i), EditorLayout::Tabs()[i], i == tab_);
    static const EditorModel::Tool tools[] = {EditorModel::Tool::Erase, EditorModel::Tool::Hole,
                                              EditorModel::Tool::WallLeft, EditorModel::Tool::WallBottom};
    for (size_t i = 0; i < EditorLayout::Tools().size(); ++i)
        Button(layout_.Tool(i), EditorLayout::Tools()[i], model_->tool == tools[i]);
    for (size_t i = 0; i < 7; ++i) {
        const EditorRect rect = layout_.Color(i);
        const int color = static_cast<int>(i) - 1;
        Box(rect, model_->chipColor == color ? kButtonOn : kButton, 20, "Button");
        // Null for button 0, whose colour is -1; it then gets the "ChipAny" image.
        const char* word = ColorWord(color);
        Box({rect.x + 4, rect.y + 3, rect.w - 8, rect.h - 6}, 0xFFFFFF, 21,
            word ? ("Chip" + std::string(word)).c_str() : "ChipAny");
    }
    const std::vector<std::string> entries = Entries();
    const std::string& tab = EditorLayout::Tabs()[tab_];
    // The same bounds as the palette loop in Click(). They must stay equal, or a press would
    // choose a different entry from the one drawn in that row.
    for (size_t i = 0; i + PaletteFirst() < entries.size() && i < layout_.EntriesShown(); ++i) {
        const EditorRect rect = layout_.Entry(i);
        const std::string& name = entries[i + PaletteFirst()];
        // Lit when this is the prototype being painted. The rules, bonuses and extras tabs replace
        // that with what the level has now, so their entries show the document's state and not a
        // choice of tool.
        bool on = model_->tool == EditorModel::Tool::Paint && model_->prototype == name;
        if (tab == "rules") on = design.type == name;
        if (tab == "bonuses") on = design.bonus == name;
        if (tab == "extras")
            on = std::any_of(design.extensions.begin(), design.extensions.end(),
                             [&](const auto& extension) { return extension.type == name; });
        Box(rect, on ? kButtonOn : kButton, 20, "Button");
        std::string image;
        // Null for names that are not a cell's content, such as a rule; `image` then stays empty
        // and the tab's general picture is taken below. The plain chip shows the colour chosen for
        // painting.
        if (auto* content = Kit::Content::GetPrototype<Field::ISlotContent>(name)) {
            image = App::PlayFieldView::ImageOf(*content);
            if (name == "SimpleChip")
                image = ColorWord(model_->chipColor) ? std::string("Chip") + ColorWord(model_->chipColor)
                                                     : "ChipAny";
        }
        if (image.empty())
            image = tab == "goals" ? "Check" : tab == "rules" ? "Moves" : tab == "bonuses" ? "Star" : "Arrow";
        Box({rect.x + 3, rect.y + 2, rect.h - 4, rect.h - 4}, 0xFFFFFF, 21, image.c_str());
        // Only the tabs of cell contents put the short name in front.
        const bool content = tab == "chips" || tab == "blocks" || tab == "modifiers" || tab == "big";
        Text(rect.x + rect.h + 4, rect.cy(),
             (content ? DesignView::ShortName(name) + "  " : std::string()) + name, 13, kText, 22);
    }
    if (entries.size() > layout_.EntriesShown()) {
        // A scroll bar: where the rows shown lie in the tab's list.
        const EditorRect first = layout_.Entry(0);
        // From the top of the first row to the bottom of the last one shown. The enclosing test
        // guarantees more entries than rows, so the divisions below never meet an empty list and
        // the bar's moving part is shorter than its track.
        const float track = layout_.Entry(layout_.EntriesShown() - 1).y + first.h - first.y;
        const float share = static_cast<float>(layout_.EntriesShown()) / static_cast<float>(entries.size());
        // With 40 entries, 10 rows and the first at 20, `share` is 0.25 and `at` 0.5: on a track
        // of 400 pixels the moving part is 100 high and begins 200 down.
        const float at = static_cast<float>(PaletteFirst()) / static_cast<float>(entries.size());
        Box({EditorLayout::kPalette - 5, first.y, 4, track}, kButton, 20, "Button");
        Box({EditorLayout::kPalette - 5, first.y + at * track, 4, share * track}, kDim, 21, "Button");
    }
    if (InDialogueTab()) {
        // The tutorial's actions and their parameters.
        for (const DialoguePanel::Widget& widget : panel_->Widgets(DialogueArea())) {
            using Style = DialoguePanel::Widget::Style;
            // The panel only describes its widgets, and their look is decided here. Rows, selected
            // rows and errors get a box with text from the left edge, and styles without a case
            // are text alone.
            switch (widget.style) {
                case Style::Button:
                case Style::ButtonOn:
                    Button(widget.rect, widget.label, widget.style == Style::ButtonOn);
                    break;
                case Style::Row:
                case Style::Selected:
                case Style::Error:
                    Box(widget.rect,
                        widget.style == Style::Error ? 0x5A1F2A : widget.style == Style::Selected ? kButtonOn : kButton,
                        20, "Button");
                    Text(widget.rect.x + 6, widget.rect.cy(), widget.label, 12,
                         widget.style == Style::Error ? kError : kText, 22);
                    break;
                default:
                    Text(widget.rect.x + 2, widget.rect.cy(), widget.label, 12,
                         widget.style == Style::Dim ? kDim : kText, 22);
                    break;
            }
        }
        for (Kit::int2 picked : panel_->SelectedCells()) {
            // An action may name a cell outside the present field, which has no place on screen;
            // it is passed over.
            if (!design.area().IsItInclude(picked)) continue;
            const EditorRect cell = layout_.Cell(design.area().size, picked);
            Box({cell.x - kRingOut, cell.y - kRingOut, cell.w + 2 * kRingOut, cell.h + 2 * kRingOut}, kPicked,
                kRingOrder, "Ring");
        }
    }

    // Right: rule, goals, problems, simulation.
    const EditorRect right = layout_.Right();
    Text(right.x + 6, right.y + 14, Clip(design.type + (design.bonus.empty() ? "" : ", " + design.bonus), 44),
         13, kDim, 10);
    for (size_t i = 0; i < design.goals.size() && i < 5; ++i) {
        const EditorRect row = layout_.GoalRow(i);
        // Null for a goal without a count, which is then shown by its type alone.
        const Level::LevelParameter* count = design.goals[i].FindParameter("count");
        Text(row.x, row.cy(),
             Clip(design.goals[i].type + (count ? " " + std::to_string(count->Int()) : std::string()), 30),
             13, kText, 10);
        Button(layout_.GoalMinus(i), "-", false);
        Button(layout_.GoalPlus(i), "+", false);
        Button(layout_.GoalRemove(i), "x", false);
    }
    if (design.goals.empty())
        Text(layout_.GoalRow(0).x, layout_.GoalRow(0).cy(), "no goal (goals tab adds one)", 13, kDim, 10);

    // Walls on the cells' left and bottom edges as the document has them, over the field view's bars
    // (which show only the walls that cut a link between two cells).
    for (const auto& extension : design.extensions) {
        if (extension.type != "Wall") continue;
        for (const auto& entry : extension.slotParameters) {
            if (!design.area().IsItInclude(entry.coord)) continue;
            const EditorRect cell = layout_.Cell(design.area().size, entry.coord);
            // An entry may hold one edge only; a missing parameter counts as no wall on that edge.
            const auto* left = Level::LevelParameter::Find(entry.parameters, "v");
            const auto* bottom = Level::LevelParameter::Find(entry.parameters, "h");
            // The bar is centred on the edge: 6 pixels thick, it reaches 3 into this cell and 3
            // beyond it.
            if (left && left->Bool())
                Box({cell.x - kWallThickness / 2, cell.y, kWallThickness, cell.h}, kWall, kRingOrder - 1,
                    "Button");
            // Pixel y grows downwards, so the bottom edge is at y + h.
            if (bottom && bottom->Bool())
                Box({cell.x, cell.y + cell.h - kWallThickness / 2, cell.w, kWallThickness}, kWall,
                    kRingOrder - 1, "Button");
        }
    }

    const auto& problems = model_->problems();
    // Whatever is not an error counts as a warning: 5 problems with 2 errors are shown as 3
    // warnings. The subtraction is unsigned and relies on the count never being above the list's
    // size.
    const int errors = model_->errorCount();
    const EditorRect problemsTop = layout_.ProblemsTop();
    Text(problemsTop.x, problemsTop.cy(),
         problems.empty() ? "Checked: no problems"
                          : "Problems: " + std::to_string(errors) + " errors, " +
                                std::to_string(problems.size() - static_cast<size_t>(errors)) + " warnings",
         14, problems.empty() ? kButtonOn : (errors ? kError : kWarning), 10, false, true);
    const float listBottom = layout_.SimulationTop().y - 8;
    float y = problemsTop.y + 34;
    for (const auto& problem : problems) {
        // The list ends above the simulation's part of the column. The rings are made in the same
        // loop, so they belong to the problems listed.
        if (y > listBottom) break;
        const bool error = problem.problem.severity == App::CheckProblem::Severity::Error;
        const std::string where = problem.cell ? problem.cell->ToString() + " "
                                               : "line " + std::to_string(problem.problem.line) + " ";
        Text(problemsTop.x, y, Clip(where + problem.problem.message, 50), 11, error ? kError : kWarning, 10);
        y += 16;
        if (problem.cell) {
            const EditorRect cell = layout_.Cell(design.area().size, *problem.cell);
            // A ring round the cell, clear of its chip.
            Box({cell.x - kRingOut, cell.y - kRingOut, cell.w + 2 * kRingOut, cell.h + 2 * kRingOut},
                error ? kError : kWarning, kRingOrder, "Ring");
        }
    }

    const EditorRect simTop = layout_.SimulationTop();
    Text(simTop.x, simTop.cy(),
         "Simulation: " + std::to_string(simulation_.runs) + " runs a player, seed " +
             std::to_string(simulation_.seed),
         14, kText, 10, false, true);
    float sy = simTop.y + 30;
    if (simulation_.running()) {
        const EditorRect bar{simTop.x, sy - 8, simTop.w, 14};
        Box(bar, kButton, 10, "Button");
        // At least 4 pixels wide, so a run that has just begun can be seen: at progress 0 the bar
        // is 4 wide, at 0.5 of 200 pixels it is 100.
        Box({bar.x, bar.y, std::max(4.0f, bar.w * static_cast<float>(simulation_.progress())), bar.h},
            kButtonOn, 11, "Button");
        sy += 20;
    }
    // Draws one simulation's figures at `sy` and moves `sy` on, captured by reference, so a second
    // block starts below the first however many lines the first one had.
    auto figures = [&](const char* title, const EditorSimulation::Figures& shown) {
        Text(simTop.x, sy, title, 12, kDim, 10, false, true);
        sy += 16;
        for (const auto& [player, statistics] :
             {std::pair{"best", &shown.best}, std::pair{"random", &shown.random}}) {
            Text(simTop.x + 6, sy, player, 11, kDim, 10);
            for (const std::string& line : EditorSimulation::Lines(*statistics)) {
                Text(simTop.x + 56, sy, Clip(line, 44), 11, kText, 10);
                sy += 14;
            }
        }
        sy += 6;
    };
    // The current and the previous figures stand one above the other, so the effect of an edit can
    // be read from the difference.
    if (simulation_.current()) figures("this run", *simulation_.current());
    if (simulation_.previous()) figures("the run before", *simulation_.previous());
    if (!simulation_.current() && !simulation_.running())
        Text(simTop.x, sy, "r simulates the level as it is", 12, kDim, 10);

    // The property panel, over the right column while it is open.
    constexpr int kPropertyOrder = 40;
    // The panel knows no scene objects; it draws through these three functions, which create
    // widgets above the rest. A box without an image is the ground at 40, one with an image lies
    // at 41, text at 42 and buttons from 43. This matches Update(), where the panel is the first
    // to get a press.
    properties_.Draw({[&](const EditorRect& rect, uint32_t color, const char* image) {
                          Box(rect, color, *image ? kPropertyOrder + 1 : kPropertyOrder, image);
                      },
                      [&](float x, float y, const std::string& text, float size, uint32_t color, bool bold) {
                          Text(x, y, text, size, color, kPropertyOrder + 2, false, bold);
                      },
                      [&](const EditorRect& rect, const std::string& label, bool on) {
                          Button(rect, label, on, kPropertyOrder + 3);
                      }});

    // Commands and the status line.
    for (size_t i = 0; i < EditorLayout::Commands().size(); ++i) {
        const auto& command = EditorLayout::Commands()[i];
        Button(layout_.CommandButton(i), command.name + " (" + command.key + ")", false);
    }
    const EditorRect status = layout_.Status();
    const LevelDocument& document = model_->document();
    const std::string name = document.file.empty() ? "new level" : document.file.filename().string();
    // A star after the name marks unsaved changes, and the last status message follows.
    Text(status.x, status.cy(),
         Clip(name + (document.Modified() ? " *" : "") + (status_.empty() ? "" : "  " + status_), 60), 13,
         kText, 10);
}

// Answers a question by name with text. The property panel is asked first, so a name it answers
// hides the same name below.
std::string EditorScene::Report(const std::string& name) const {
    if (std::string panel = properties_.Report(name); !panel.empty()) return panel;
    const auto& problems = model_->problems();
    if (name == "problems") {
        // The count comes first, then one part for each problem after a semicolon, with "-"
        // standing for a problem without a cell.
        std::string out = std::to_string(problems.size());
        for (const auto& problem : problems)
            out += "; " + (problem.cell ? problem.cell->ToString() : std::string("-")) + " " +
                   (problem.problem.severity == App::CheckProblem::Severity::Error ? "error " : "warning ") +
                   problem.problem.message;
        return out;
    }
    if (name == "problem-cells") {
        // For example "3,4:error 5,0:warning"; problems without a cell are left out.
        std::string out;
        for (const auto& problem : problems)
            if (problem.cell)
                out +=
                    (out.empty() ? "" : " ") + std::to_string(problem.cell->x) + "," +
                    std::to_string(problem.cell->y) +
                    (problem.problem.severity == App::CheckProblem::Severity::Error ? ":error" : ":warning");
        return out.empty() ? "none" : out;
    }
    if (name == "view") {
        const Kit::area area = model_->design().area();
        std::string out;
        // Rows run from the top one down, y growing upwards in the field. They are joined by "/"
        // and their cells by ",", so a field of two by two reads "a,b/c,d" with a at the top left.
        for (int y = area.up(); y >= area.down(); --y) {
            if (!out.empty()) out += "/";
            for (int x = area.left(); x <= area.right(); ++x) {
                std::string code = DesignView::CellCode(model_->design(), Kit::int2{x, y}, *catalogue_);
                while (!code.empty() && code.back() == ' ') code.pop_back();
                out += (x > area.left() ? "," : "") + code;
            }
        }
        return out;
    }
    if (name == "sim-state") {
        if (simPending_) return "running";  // Until its figures are shown.
        if (simulation_.stopped()) return "stopped";
        return simulation_.current() ? "done" : "idle";
    }
    if (name == "sim") {
        if (!simulation_.current()) return "none";
        return "best " + StatisticsReport(simulation_.current()->best) + " | random " +
               StatisticsReport(simulation_.current()->random);
    }
    if (name == "saved") return model_->document().file.empty() ? "none" : model_->document().file.string();
    if (name == "modified") return model_->document().Modified() ? "1" : "0";
    // Status() is not const because asking may collect an ended play and change the launcher's
    // state; the cast lets this const method ask all the same.
    if (name == "play") return const_cast<EditorPlayLauncher&>(launcher_).Status();
    if (name == "tab") return EditorLayout::Tabs()[tab_];
    if (name == "status") return status_.empty() ? "none" : status_;
    // Undo first, then redo, as 1 or 0: "1 0" after a change with nothing undone.
    if (name == "undo") return std::to_string(model_->CanUndo()) + " " + std::to_string(model_->CanRedo());
    if (name == "page") return "Editor";
    if (name == "palette")
        return std::to_string(PaletteFirst()) + " " + std::to_string(layout_.EntriesShown()) + " " +
               std::to_string(Entries().size());
    if (name == "dialogue")
        return std::to_string(panel_->selected()) + " " + panel_->addClass() + " " +
               (panel_->status().empty() ? "none" : panel_->status());
    if (name == "dialogue-script") {
        // Line breaks become blanks, so the script comes back as one line.
        std::string script = dialogue_->ScriptText();
        std::replace(script.begin(), script.end(), '\n', ' ');
        return script.empty() ? "none" : script;
    }
    if (name == "dialogue-actions") {
        std::string out;
        for (const auto& action : dialogue_->Read().actions) {
            const std::string details = action->GetDetails();
            out += (out.empty() ? "" : " | ") + std::string(action->ClassName()) + (details.empty() ? "" : ": " + details);
        }
        return out.empty() ? "none" : out;
    }
    // An unknown name gives an empty text, while several of the answers above use "none" for a
    // value that is missing, which keeps the two apart.
    return "";
}

}  // namespace Kestrov::Editor
