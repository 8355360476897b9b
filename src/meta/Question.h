#pragma once
// The two-or-more-answer question dialog: the rule's extra-moves offer, the rating prompt and the
// automatic players ask through it. One dialog exists per world (`Question::main()`); `Ask` opens it,
// callers poll `Wait()` once per frame and then read `GetResult()`.
//
// The labels are plain texts here: the front end draws `title`, `descritpion` and the visible answer
// buttons; headless, a `QuestionAnswerer` presses a button for the test.

#include <string>
#include <vector>

#include "engine/Event.h"
#include "kit/ComponentAssistant.h"

namespace Kestrov::Meta {

class Question : public Kit::ComponentAssistant<Question> {
    KESTROV_COMPONENT(Question)
public:
    // The panel shown while a question is open.
    static constexpr const char* kPanelName = "Question";
    static constexpr const char* kNoAnswers = "Question without answers!";

    Question() = default;
    // A copy has the texts and buttons, not the listeners of the original.
    Question(const Question& other)
        : Kit::ComponentAssistant<Question>(other),
          descritpion(other.descritpion),
          title(other.title),
          answerButtons(other.answerButtons),
          wainting(other.wainting),
          Result(other.Result),
          askSerial(other.askSerial) {}

    struct AnswerButton {
        bool visible = false;
        std::string label;
    };

    std::string descritpion;  // The message text.
    std::string title;
    std::vector<AnswerButton> answerButtons{3};  // Three buttons, as the dialog is laid out.
    bool wainting = false;                       // True while a question is open.
    int Result = -1;                             // Index of the chosen answer; -1 before any.

    // Opens the dialog. With no answers only the error "Question without answers!" is logged. A new
    // question while one is open replaces its texts and buttons.
    void Ask(const std::string& titleText, const std::string& question,
             const std::vector<std::string>& answers);
    // Bound to answer button i. An index without a visible button is ignored, so a stray press
    // cannot report an answer that was never offered.
    void SetResult(int index);
    // True while the question waits for an answer.
    bool Wait() const { return wainting; }
    int GetResult() const { return Result; }

    // Counts the questions opened, so an observer can tell a new question from the one it saw.
    int askSerial = 0;
    // Raised when a question opens (after its texts and buttons are set) and when it is answered,
    // so a screen can show the texts on the frame the question opens.
    Engine::Event<> onChanged;
};

}  // namespace Kestrov::Meta
