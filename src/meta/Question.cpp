/*
 * Holds the state of the question dialog between Ask and SetResult, and opens and closes its panel
 * to match.
 */
#include "meta/Question.h"

#include <algorithm>

#include "engine/Log.h"
#include "level/PageSwitcher.h"

namespace Kestrov::Meta {

void Question::Ask(const std::string& titleText, const std::string& question,
                   const std::vector<std::string>& answers) {
    if (answers.empty()) {
        Engine::LogError(kNoAnswers);
        return;
    }
    wainting = true;
    descritpion = question;
    title = titleText;
    for (auto& button : answerButtons) button.visible = false;
    // Answers beyond the available buttons are dropped: five answers on three buttons show the
    // first three.
    const size_t shown = std::min(answers.size(), answerButtons.size());
    for (size_t i = 0; i < shown; ++i) {
        answerButtons[i].visible = true;
        answerButtons[i].label = answers[i];
    }
    ++askSerial;
    onChanged.Invoke();
    Level::PageSwitcher::main().SetPanelVisible(kPanelName, true, false);
}

void Question::SetResult(int index) {
    if (index < 0 || index >= static_cast<int>(answerButtons.size()) || !answerButtons[index].visible) return;
    wainting = false;
    // The result is stored before listeners run, so they can already read it.
    Result = index;
    onChanged.Invoke();
    Level::PageSwitcher::main().SetPanelVisible(kPanelName, false, false);
}

}  // namespace Kestrov::Meta
