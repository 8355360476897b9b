/*
 * Shows the current question on the interface's "Question" panel and carries the player's answer
 * back. Attaching binds a component to the panel that redraws at each change of the question, and
 * registers the action through which an answer arrives. A plain message is asked as a question
 * with one answer, and its follow-up runs from the redraw that finds it answered. The panel must
 * be attached before a message is sent, otherwise the follow-up runs at once.
 */
#include "app/PlayQuestionPanel.h"

#include <cstdlib>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/TextLabel.h"
#include "meta/Question.h"
#include "ui/UIActions.h"

namespace Kestrov::App {

namespace {
// The number of "Answer0", "Answer1"... objects looked for in the panel's box.
constexpr int kAnswerButtons = 3;

Engine::GameObject* Panel(Engine::GameObject* interface) {
    return interface ? interface->FindChild(Meta::Question::kPanelName) : nullptr;
}

// The panel's labels sit on "Box/<name>".
Engine::GameObject* Part(Engine::GameObject* panel, const std::string& name) {
    if (!panel) return nullptr;
    Engine::GameObject* box = panel->FindChild("Box");
    return box ? box->FindChild(name) : nullptr;
}

// Every text passes through Plain, so labels show words in place of icon tags.
void Write(Engine::GameObject* object, const std::string& text) {
    if (!object) return;
    if (auto* label = object->GetComponent<Engine::TextLabel>())
        label->SetText(PlayQuestionPanel::Plain(text));
}
}  // namespace

// Copies the text piece by piece, putting a word for each tag: `50<sprite name="IL_Gem">?` becomes
// "50 coins?", with a space added after the 0 and none before the question mark.
std::string PlayQuestionPanel::Plain(const std::string& text) {
    // `<sprite name="IL_Gem">` is the coin icon of a price, "IL_Spin" and "IL_Life" those of spins
    // and lives; a word between a number and what follows gets a space.
    std::string out;
    size_t at = 0;
    for (;;) {
        const size_t open = text.find("<sprite", at);
        if (open == std::string::npos) break;
        const size_t close = text.find('>', open);
        // A tag that is never closed ends the loop and is copied unchanged with the rest of the
        // text.
        if (close == std::string::npos) break;
        out.append(text, at, open - at);
        const std::string tag = text.substr(open, close - open);
        // A tag naming neither spins nor lives reads as coins, whatever its icon.
        const char* word = tag.find("IL_Spin") != std::string::npos   ? "spins"
                           : tag.find("IL_Life") != std::string::npos ? "lives"
                                                                      : "coins";
        if (!out.empty() && out.back() != ' ' && out.back() != '\n') out += ' ';
        out += word;
        if (close + 1 < text.size() && text[close + 1] != ' ' && text[close + 1] != '\n' &&
            text[close + 1] != '?' && text[close + 1] != '.')
            out += ' ';
        at = close + 1;
    }
    out.append(text, at, std::string::npos);
    return out;
}

// A second call reuses the panel's component. The question object should exist by then, as without
// it no listener is connected, though the result is still true.
bool PlayQuestionPanel::Attach(Engine::GameObject* interface) {
    Engine::GameObject* panel = Panel(interface);
    if (!panel) {
        Engine::LogError("The interface has no \"Question\" panel: questions cannot be shown");
        return false;
    }
    auto* binder = panel->GetComponent<PlayQuestionPanel>();
    if (!binder) binder = panel->AddComponent<PlayQuestionPanel>();
    if (Meta::Question* question = Meta::Question::main())
        binder->listener_ = question->onChanged.Connect([binder] { binder->Refresh(); });
    // Shows a question that was asked before the listener was connected.
    binder->Refresh();
    UI::UIActions::Register("answer", [](const std::string& index) {
        char* end = nullptr;
        const long value = std::strtol(index.c_str(), &end, 10);
        // The empty test is needed because strtol stops at once on "" and leaves the end at the
        // terminator, which would pass as 0. "2x" stops at the x and is refused.
        if (index.empty() || *end != '\0') {
            Engine::LogWarning("answer: \"" + index + "\" is no answer number");
            return;
        }
        // An answer that comes while no question is waiting is dropped.
        if (Meta::Question* question = Meta::Question::main(); question && question->Wait())
            question->SetResult(static_cast<int>(value));
    });
    return true;
}

void PlayQuestionPanel::Inform(Engine::GameObject* interface, const std::string& title,
                               const std::string& text, const std::string& answer,
                               std::function<void()> then) {
    Meta::Question* question = Meta::Question::main();
    Engine::GameObject* panel = Panel(interface);
    auto* binder = panel ? panel->GetComponent<PlayQuestionPanel>() : nullptr;
    // With nothing to show the message on, the caller's flow goes on as if it had been answered.
    if (!question || !binder) {
        if (then) then();
        return;
    }
    question->Ask(title, text, {answer});
    // Read after Ask so that it is this message's number. One follow-up is held at a time; a new
    // message replaces it.
    binder->informSerial_ = question->askSerial;
    binder->then_ = std::move(then);
}

void PlayQuestionPanel::Refresh() {
    Meta::Question* question = Meta::Question::main();
    if (!question) return;
    // The serial ties the follow-up to its own message, so the end of another question does not
    // set it off.
    if (!question->Wait() && question->askSerial == informSerial_ && then_) {
        // Both fields are cleared before the call because the follow-up may send another message,
        // which sets them anew; clearing afterwards would lose it.
        informSerial_ = -1;
        auto then = std::move(then_);
        then_ = nullptr;
        then();
    }
    Engine::GameObject* panel = gameObject();
    Write(Part(panel, "Title"), question->title);
    Write(Part(panel, "Text"), question->descritpion);
    int offeredCount = 0;
    for (const auto& answer : question->answerButtons) offeredCount += answer.visible ? 1 : 0;
    for (int i = 0; i < kAnswerButtons; ++i) {
        Engine::GameObject* button = Part(panel, "Answer" + std::to_string(i));
        if (!button) continue;
        const bool offered = i < static_cast<int>(question->answerButtons.size()) &&
                             question->answerButtons[static_cast<size_t>(i)].visible;
        button->SetActive(offered);
        if (offered) Write(button, question->answerButtons[static_cast<size_t>(i)].label);
        // A single answer (a message's OK) stands in the middle, under the text.
        if (i == 0) {
            // The layout's x is kept before the first move. If it is -1.5, a message puts the
            // button at 0 and a later question with two answers returns it to -1.5.
            if (!answer0X_) answer0X_ = button->localPosition.x;
            button->localPosition.x = offeredCount == 1 ? 0.0f : *answer0X_;
        }
    }
}

// The listener holds a plain pointer to this component, so it must not outlive it.
void PlayQuestionPanel::OnDestroy() { listener_.Disconnect(); }

// Gives a line such as "Title | Text | OK", leaving out hidden answers, or "none" while the panel
// is not showing.
std::string PlayQuestionPanel::Shown(Engine::GameObject* interface) {
    Engine::GameObject* panel = Panel(interface);
    if (!panel || !panel->activeInHierarchy()) return "none";
    // One report line: a line break of a label shows as "\n".
    auto text = [](Engine::GameObject* object) {
        auto* label = object ? object->GetComponent<Engine::TextLabel>() : nullptr;
        std::string shown;
        for (char c : label ? label->text : std::string())
            shown += c == '\n' ? std::string("\\n") : std::string(1, c);
        return shown;
    };
    std::string shown = text(Part(panel, "Title")) + " | " + text(Part(panel, "Text"));
    for (int i = 0; i < kAnswerButtons; ++i)
        if (Engine::GameObject* button = Part(panel, "Answer" + std::to_string(i));
            button && button->activeSelf())
            shown += " | " + text(button);
    return shown;
}

}  // namespace Kestrov::App
