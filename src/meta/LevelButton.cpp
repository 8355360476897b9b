/*
 * Fills in a map button for its level and works out from the current user's scores whether a level
 * is open. Initialize and OnClick use the same "level:N" action text.
 */
#include "meta/LevelButton.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/TextLabel.h"
#include "profile/CurrentUser.h"
#include "ui/Button.h"
#include "ui/ScoreStarFromMemory.h"
#include "ui/UIActions.h"

namespace Kestrov::Meta {

namespace {
// Without a current user every score is 0, so only the first level is open.
int Score(int level) {
    const Profile::CurrentUser* user = Profile::CurrentUser::main();
    return user ? user->GetScore(level) : 0;
}
}  // namespace

bool LevelButton::IsLocked(int level) {
    if (level <= 1) return false;
    return Score(level - 1) <= 0;
}

// With scores 500, 300, 0, 0 for levels 1 to 4, level 3 is current and level 4 is locked.
bool LevelButton::IsItCurrentLevel(int level) {
    if (Score(level) > 0) return false;
    return level <= 1 || Score(level - 1) > 0;
}

void LevelButton::Initialize() {
    const std::string number = std::to_string(level);
    for (Engine::TextLabel* label : gameObject()->GetComponentsInChildren<Engine::TextLabel>(true))
        if (label->gameObject()->name() == "Number" && label->text != number) label->text = number;
    for (UI::ScoreStarFromMemory* stars :
         gameObject()->GetComponentsInChildren<UI::ScoreStarFromMemory>(true)) {
        stars->level = level;
        stars->Refresh();
    }
    if (auto* button = GetComponent<UI::Button>()) button->action = "level:" + number;
}

void LevelButton::OnClick() { UI::UIActions::Run("level:" + std::to_string(level)); }

}  // namespace Kestrov::Meta
