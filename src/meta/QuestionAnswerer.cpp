/*
 * Polls the dialog each frame, records each newly seen question once by its serial, then plays the
 * scripted answer.
 */
#include "meta/QuestionAnswerer.h"

#include "meta/Question.h"

namespace Kestrov::Meta {

void QuestionAnswerer::Update() {
    Question* question = Question::main();
    if (!question || !question->Wait()) return;
    if (question->askSerial != seenSerial_) {
        seenSerial_ = question->askSerial;
        Asked record{question->title, question->descritpion, {}};
        for (auto& button : question->answerButtons)
            if (button.visible) record.answers.push_back(button.label);
        asked.push_back(std::move(record));
        countdown_ = delayFrames;
    }
    // With delayFrames 1, the frame that sees the question lowers the count to 0 and the next one
    // answers.
    if (countdown_ < 0 || countdown_-- > 0 || script.empty()) return;
    const int answer = script.front();
    script.pop_front();
    countdown_ = -1;
    question->SetResult(answer);
}

}  // namespace Kestrov::Meta
