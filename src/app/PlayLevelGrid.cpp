/*
 * Lays out one button per catalogue level in a scroll view, then tells the view how tall its
 * content is. Cells are made only when their number differs from the catalogue's, while the
 * "Empty" notice and the scroll heights are set on each run that finds a content object. A cell's
 * level number goes both into its button's action and into its star picture.
 */
#include "app/PlayLevelGrid.h"

#include "engine/GameObject.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "level/LevelAssistant.h"
#include "ui/Button.h"
#include "ui/ScoreStarFromMemory.h"
#include "ui/ScrollView.h"

namespace Kestrov::App {

void PlayLevelGrid::Rebuild() {
    auto* scroll = GetComponent<UI::ScrollView>();
    Engine::GameObject* content = scroll ? scroll->content() : nullptr;
    if (!content) return;
    auto* catalogue = Level::LevelAssistant::main();
    // Without a catalogue the count is 0, so old cells go and the notice shows.
    const int levelCount = catalogue ? static_cast<int>(catalogue->designs.size()) : 0;
    // Keep built buttons when the count did not change (the list is shown often).
    if (static_cast<int>(content->childCount()) != levelCount) {
        for (Engine::GameObject* child : content->children()) Engine::GameObject::DestroyImmediate(child);
        for (int level = 1; level <= levelCount; ++level) {
            // With 4 columns, level 6 gets row 1, column 1: x = (1 - 1.5) * 2.0 = -1 and y = -1.5
            // * 2.2 = -3.3.
            const int row = (level - 1) / columns, column = (level - 1) % columns;
            auto* cell = Engine::GameObject::Create("Level" + std::to_string(level), content);
            cell->localPosition = {(column - (columns - 1) / 2.0f) * cellWidth, -(row + 0.5f) * cellHeight,
                                   0};
            auto* sprite = cell->AddComponent<Engine::Sprite>();
            sprite->image = "LevelButton";
            sprite->size = {1.7f, 1.7f};
            sprite->order = 10;
            auto* button = cell->AddComponent<UI::Button>();
            button->size = sprite->size;
            button->action = "level:" + std::to_string(level);
            auto* label = cell->AddComponent<Engine::TextLabel>();
            label->text = std::to_string(level);
            label->fontSize = 0.7f;
            label->weight = Engine::TextLabel::Weight::Bold;
            label->order = 11;
            auto* stars = Engine::GameObject::Create("Stars", cell);
            stars->localPosition = {0, -0.95f, 0};
            auto* picture = stars->AddComponent<Engine::Sprite>();
            picture->size = {1.5f, 0.5f};
            picture->order = 12;
            picture->image = "Stars1";
            stars->AddComponent<UI::ScoreStarFromMemory>()->level = level;
        }
    }
    if (Engine::GameObject* empty = gameObject()->FindChild("Empty")) empty->SetActive(levelCount == 0);
    // Rounds up to include a part-filled last row: 9 levels give 12 / 4 = 3 rows.
    const int rows = (levelCount + columns - 1) / columns;
    scroll->contentHeight = rows * cellHeight;
    scroll->rowHeight = cellHeight;
    scroll->Refresh();
}

}  // namespace Kestrov::App
